// The text fields of the connect screen in the program's window: the label, the native box a
// tap opens over it, what they report up the view chain, the passcode's bullets, the lock.
#include "Classes/View/QZUIInputBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "Classes/View/QZUILayerColor.h"
#include "tests/Classes/OSSpecific/Win/ProgramWindow.h"

namespace qz_client_ui {
namespace {

const char kBullet[] = "\u2022";

std::string bullets(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += kBullet;
  return text;
}

// The parent view: records the text events that reach it.
class TextEvents : public QZUIViewCommon {
 public:
  TextEvents() : QZUIViewCommon(nullptr) {}
  bool notifyQZUI(int requestCode, QZUIControlParam* param) override {
    auto* text = dynamic_cast<QZUIControlParamTextEvent*>(param);
    if (requestCode == E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT && text != nullptr) events.push_back(text->event);
    return true;
  }
  bool saw(int event) const {
    for (int seen : events) {
      if (seen == event) return true;
    }
    return false;
  }
  std::vector<int> events;
};

// The address field (edit box 7) in the address input's frame (colour frame 4) and the passcode
// field (12) in the passcode input's frame (10), in an 800 x 600 window (scale 0.390625).
class QZUIInputBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(window.open(800, 600));
    addressFrame = QZUILayerColor::create(4, window.scene, &parent);
    passcodeFrame = QZUILayerColor::create(10, window.scene, &parent);
    ASSERT_NE(addressFrame, nullptr);
    ASSERT_NE(passcodeFrame, nullptr);
    window.scene->addChild(addressFrame);
    window.scene->addChild(passcodeFrame);
    address = QZUIInputBox::create(7, addressFrame, &parent);
    passcode = QZUIInputBox::create(12, passcodeFrame, &parent);
    ASSERT_NE(address, nullptr);
    ASSERT_NE(passcode, nullptr);
    addressFrame->addChild(address);
    passcodeFrame->addChild(passcode);
    passcode->setSecret(true);
  }

  // A tap in the middle of a field; waits until its box has the focus.
  void tapField(QZUIInputBox* field) {
    cocos2d::Vec2 centre = field->convertToWorldSpace(
        cocos2d::Vec2(field->getContentSize().width / 2, field->getContentSize().height / 2));
    window.clickAtDesign(centre.x, centre.y);
    ASSERT_TRUE(qztest::runMainLoopUntil([field] {
      QZUIInputWindow* box = field->getImpl()->getInputWindow();
      return box != nullptr && gtk_widget_has_focus(box->getEditControl()->getWidget());
    }));
  }

  GtkWidget* entryOf(QZUIInputBox* field) const {
    return field->getImpl()->getInputWindow()->getEditControl()->getWidget();
  }
  std::string shownText(QZUIInputBox* field) const {
    return pango_layout_get_text(gtk_entry_get_layout(GTK_ENTRY(entryOf(field))));
  }
  QZUIInputLabel* labelOf(QZUIInputBox* field) const { return field->getImpl()->getLabel(); }
  void type(const std::string& text) { qztest::type(window.view->getWindow(), text); }

  // Outlives the window, whose end still reports a focused box's editing end to the views.
  TextEvents parent;
  qztest::ProgramWindow window;
  QZUILayerColor* addressFrame = nullptr;
  QZUILayerColor* passcodeFrame = nullptr;
  QZUIInputBox* address = nullptr;
  QZUIInputBox* passcode = nullptr;
};

TEST_F(QZUIInputBoxTest, ATapOpensTheBoxOverTheFieldAndWhatIsTypedIsCommittedToTheLabel) {
  EXPECT_EQ(address->getImpl()->getInputWindow(), nullptr);
  EXPECT_TRUE(labelOf(address)->getPlaceholderLabel()->isVisible());
  EXPECT_FALSE(labelOf(address)->getTextLabel()->isVisible());
  ASSERT_NO_FATAL_FAILURE(tapField(address));
  EXPECT_TRUE(parent.saw(0));
  // Field (729, 670) 523 x 88; the box (729, 675) 521 x 81, mapped.
  EXPECT_TRUE(qztest::runMainLoopUntil([this] { return qztest::placeText(entryOf(address)) == "284,263 204x32"; }))
      << qztest::placeText(entryOf(address));
  parent.events.clear();
  type("10.0.0.7");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return address->getText() == "10.0.0.7"; })) << address->getText();
  EXPECT_TRUE(parent.saw(2));
  EXPECT_TRUE(labelOf(address)->getTextLabel()->isVisible());
  EXPECT_FALSE(labelOf(address)->getPlaceholderLabel()->isVisible());
  // A click elsewhere on the view ends editing; the label keeps the text.
  window.clickAtDesign(200, 200);
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return !address->getImpl()->getInputWindow()->isShown(); }));
  EXPECT_TRUE(parent.saw(1));
  EXPECT_EQ(labelOf(address)->getText(), "10.0.0.7");
  EXPECT_FALSE(gtk_widget_get_visible(entryOf(address)));
}

TEST_F(QZUIInputBoxTest, ThePasscodeShowsBulletsInBoxAndLabelGivesItsTextAndHoldsItsLimit) {
  ASSERT_NO_FATAL_FAILURE(tapField(passcode));
  type("abc123xyz789");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return passcode->getText() == "abc123xyz7"; })) << passcode->getText();
  EXPECT_EQ(shownText(passcode), bullets(10));
  EXPECT_EQ(labelOf(passcode)->getText(), bullets(10));
  passcode->setText("k3y");
  EXPECT_EQ(labelOf(passcode)->getText(), bullets(3));
  EXPECT_EQ(passcode->getText(), "k3y");
  EXPECT_EQ(shownText(passcode), bullets(3));
}

TEST_F(QZUIInputBoxTest, ClosingLeavesTheFieldLockedWithItsTextAndChangesUnreported) {
  ASSERT_NO_FATAL_FAILURE(tapField(address));
  type("192.168.1.20");
  ASSERT_TRUE(qztest::runMainLoopUntil([this] { return address->getText() == "192.168.1.20"; }));
  address->getImpl()->closeInputWindow();
  QZUIInputWindow* box = address->getImpl()->getInputWindow();
  EXPECT_FALSE(box->isShown());
  EXPECT_FALSE(gtk_widget_get_visible(entryOf(address)));
  EXPECT_EQ(labelOf(address)->getText(), "192.168.1.20");
  EXPECT_EQ(box->getEditControl()->getText(), "192.168.1.20");
  parent.events.clear();
  box->setText("");
  box->setText("other");
  EXPECT_FALSE(parent.saw(2));
  EXPECT_EQ(address->getText(), "192.168.1.20");
  address->getImpl()->setLocked(false);
  box->setText("10.1.1.1");
  EXPECT_TRUE(parent.saw(2));
  EXPECT_EQ(address->getText(), "10.1.1.1");
}

TEST_F(QZUIInputBoxTest, ClosingAFieldNeverOpenedDoesNothing) {
  passcode->setText("s3cret");
  passcode->getImpl()->closeInputWindow();
  passcode->getImpl()->setLocked(false);
  EXPECT_EQ(passcode->getImpl()->getInputWindow(), nullptr);
  EXPECT_EQ(passcode->getText(), "s3cret");
  EXPECT_TRUE(parent.events.empty());
}

}  // namespace
}  // namespace qz_client_ui
