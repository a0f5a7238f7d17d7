// The connect screen with a recording controller: Connect's state, the disk and network check,
// the requests on Connect, the view updates with their status lines and dialogs, what the screen
// does with its children's requests, the keys, and a screen whose children were not all built.
#include "Classes/View/QZUIConnectScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/Common/QZUIEnumeration.h"
#include "RecordingController.h"
#include "client/QZCCUClientConfig.h"
#include "cocos2d.h"
#include "platform/win/QZWinUrlOpener.h"
#include "tests/client/LogCapture.h"
#include "tests/platform/cocos/RunningScene.h"
#include "tests/platform/cocos/TouchDriver.h"

namespace qz_client_ui {
namespace {

using Key = cocos2d::EventKeyboard::KeyCode;
using qztest::RecordingController;

// Runs the connect screen in a running scene without native input: texts are set directly, text
// events are sent by hand, and taps and keys go through the engine's dispatcher. A recording
// controller supplies disk space, network state and the stored address and keeps the requests it
// gets, while a recording opener takes the place of the browser. Most tests open a screen, run the
// login check, fill both fields, clear the recorded requests and then compare what one action
// sends. Time passes only when a test steps the main loop, so delays and slides can be checked at
// chosen moments.
constexpr int kSetIp = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_IP;
constexpr int kSetPasscode = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_PASSCODE;
constexpr int kStart = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_START;
constexpr int kStop = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_STOP;
constexpr int kAcceptWarning = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_ACCEPT_CONNECT_WARNING;
constexpr int kTextEvent = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_TEXT_EVENT;
constexpr int kBack = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_BACK;
constexpr int kSelectHistory = E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SELECT_HISTORY;

// Stands in for the system's URL opener while a test runs: it notes the address and reports
// success, so no browser is started.
class RecordingOpener : public qzwin::QZWinUrlOpener {
 public:
  bool openUrl(const std::string& url) override {
    urls.push_back(url);
    return true;
  }
  std::vector<std::string> urls;
};

// A screen whose building stops after the address input, as when a record is missing.
class ShortConnectScene : public QZUIConnectScene {
 public:
  static ShortConnectScene* create(QZUIViewQuillmarkControlIF* controller) {
    // Two-step building: initialisation runs after the constructor, when virtual calls already
    // reach this class's buildChild. A failed initialisation releases the object; a good one is
    // autoreleased, so the caller must add it to a parent to keep it.
    auto* screen = new ShortConnectScene(controller);
    const QZUIDesignParam::ColorFrameParam* frame = QZUIDesignParam::getInstance()->getColorFrameParam(1);
    if (!screen->initWithColor(frame->color)) {
      screen->release();
      return nullptr;
    }
    screen->autorelease();
    return screen;
  }

 protected:
  bool buildChild(Child child) override {
    // Relies on the order of the Child values: those up to kAddressInput are built by the base
    // class, and later ones report failure without being built.
    return static_cast<int>(child) <= static_cast<int>(Child::kAddressInput) && QZUIConnectScene::buildChild(child);
  }

 private:
  explicit ShortConnectScene(QZUIViewQuillmarkControlIF* controller) : QZUIConnectScene(controller) {}
};

class QZUIConnectSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before a screen is created, since its pictures are looked up under this root.
    cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
    qzwin::QZWinUrlOpener::setInstance(&opener);
    scene = qztest::startRunningScene();
  }
  // The opener is a member of the fixture, so the global pointer to it has to be cleared before
  // the fixture is destroyed.
  void TearDown() override { qzwin::QZWinUrlOpener::setInstance(nullptr); }

  // A new screen in the running scene, after its stored address was loaded.
  QZUIConnectScene* open() {
    QZUIConnectScene* made = QZUIConnectScene::create(&controller);
    // A non-fatal check, because the fatal ones cannot be used in a method that returns a value;
    // hence the separate null return.
    EXPECT_NE(made, nullptr);
    if (made == nullptr) return nullptr;
    scene->addChild(made);
    // The stored address arrives a moment after creation. Without this step it would arrive later
    // and overwrite an address set by the test.
    step(0.1f);
    return made;
  }

  // The disk and network check as the controller's state says, with both fields filled.
  QZUIConnectScene* openReady() {
    QZUIConnectScene* made = open();
    // The check goes first so that the text event sent by fill already finds the disk space
    // approved and can enable Connect.
    made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
    fill(made, "192.168.0.5", "p4ss");
    return made;
  }

  // Texts set as the user's typing leaves them, with the text event typing sends.
  static void fill(QZUIConnectScene* made, const std::string& address, const std::string& passcode) {
    // Both texts are in place before the single event, so the screen judges the final pair and not
    // a half-filled form.
    made->getAddressInput()->setText(address);
    made->getPasscodeInput()->getInputBox()->setText(passcode);
    textEvent(made, QZUIControlParamTextEvent::kTextChanged);
  }

  static bool textEvent(QZUIConnectScene* made, int event) {
    // The parameter lives on the stack and is valid for this call only. The result is the screen's
    // own answer, which some tests check.
    QZUIControlParamTextEvent param;
    param.event = event;
    return made->notifyQZUI(kTextEvent, &param);
  }

  static void step(float seconds) {
    // Ten frames instead of one long one, so timers and actions advance gradually: step(0.1f) runs
    // ten frames of 0.01 s.
    for (int i = 0; i < 10; ++i) cocos2d::Director::getInstance()->mainLoop(seconds / 10);
  }

  static cocos2d::Vec2 middleOf(cocos2d::Node* node) {
    return node->convertToWorldSpace(
        cocos2d::Vec2(node->getContentSize().width / 2, node->getContentSize().height / 2));
  }

  // A real touch at the node's middle, so a layer lying above the node can take it first. Calling
  // buttonCallback directly goes around that.
  void tap(cocos2d::Node* node) { finger.tap(middleOf(node)); }

  static void key(Key code, bool pressed) {
    // Dispatched at once, without a main loop turn, so effects can be checked right after the
    // call. Press and release are separate events because the screen reacts to Enter on the press
    // and to Tab on the release.
    cocos2d::EventKeyboard event(code, pressed);
    cocos2d::Director::getInstance()->getEventDispatcher()->dispatchEvent(&event);
  }

  static std::vector<int> visibleStatusLabels(QZUIConnectScene* made) {
    // Gives the indexes of the visible lines in ascending order, empty when all are hidden. The
    // labels are used without a null check, so this needs a fully built screen.
    std::vector<int> visible;
    for (int i = 0; i < QZUIConnectScene::kStatusLabelCount; ++i) {
      if (made->getStatusLabel(i)->isVisible()) visible.push_back(i);
    }
    return visible;
  }

  static int childrenOfClass(QZUIConnectScene* made, const std::function<bool(cocos2d::Node*)>& matches) {
    int count = 0;
    // Looks at direct children only. The callers pass a dynamic_cast as the test, whose null or
    // non-null result becomes the bool.
    for (cocos2d::Node* child : made->getChildren()) count += matches(child) ? 1 : 0;
    return count;
  }

  qztest::LogCapture log;
  RecordingController controller;
  RecordingOpener opener;
  cocos2d::Scene* scene = nullptr;
  qztest::TouchDriver finger;
};

TEST_F(QZUIConnectSceneTest, CreateSceneHandsOutTheScreenAsTheControllersFace) {
  QZUIScene* face = nullptr;
  cocos2d::Scene* made = QZUIConnectScene::createScene(&controller, &face);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->getSceneType(), 0);
  EXPECT_EQ(face->getNetworkLimitTime(), 0);
  // The face and the scene graph's node are the same object seen through two types; the cast
  // crosses from one to the other to reach the parent.
  EXPECT_EQ(dynamic_cast<cocos2d::Node*>(face)->getParent(), made);
}

TEST_F(QZUIConnectSceneTest, TheStoredAddressIsFilledInAfterAMomentAndEveryStatusLineStartsHidden) {
  controller.storedAddress = "10.9.8.7";
  // Created by hand instead of with open(), whose step would already have loaded the address
  // before the empty field could be seen.
  QZUIConnectScene* made = QZUIConnectScene::create(&controller);
  ASSERT_NE(made, nullptr);
  scene->addChild(made);
  EXPECT_EQ(made->getAddressInput()->getText(), "");
  step(0.1f);
  EXPECT_EQ(made->getAddressInput()->getText(), "10.9.8.7");
  EXPECT_TRUE(visibleStatusLabels(made).empty());
  EXPECT_TRUE(made->getAddressPicture()->isVisible());
  EXPECT_FALSE(made->getPasscodePicture()->isVisible());
  EXPECT_FALSE(made->getHistoryLayer()->isVisible());
  // Disk space not checked yet: Connect stays off.
  fill(made, "10.9.8.7", "pass");
  EXPECT_FALSE(made->getConnectButton()->isEnabled());
}

TEST_F(QZUIConnectSceneTest, ConnectIsEnabledWithEnoughDiskSpaceAndBothTexts) {
  // The disk limit is 9 MiB, inclusive: 9.0 with both texts enables Connect and 8.99 does not.
  // With enough space the clear button follows the address alone, so an address without a passcode
  // gives Connect off and clear on.
  struct Case {
    float freeMiB;
    const char* address;
    const char* passcode;
    bool connect;
    bool clear;
  } cases[] = {
      {9.0f, "10.0.0.1", "pw", true, true},   {9.0f, "", "pw", false, false},
      {9.0f, "10.0.0.1", "", false, true},    {500.0f, "", "", false, false},
      {8.99f, "10.0.0.1", "pw", false, true}, {0.0f, "10.0.0.1", "pw", false, true},
  };
  for (const Case& c : cases) {
    // Each case gets its own screen, so the state of a button cannot carry over from the case
    // before.
    controller.freeDiskSpace = c.freeMiB;
    QZUIConnectScene* made = open();
    // The clear button starts enabled; without the disk space it is left as it is.
    made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
    fill(made, c.address, c.passcode);
    EXPECT_EQ(made->getConnectButton()->isEnabled(), c.connect)
        << c.freeMiB << " '" << c.address << "' '" << c.passcode;
    EXPECT_EQ(made->getAddressInput()->getClearButton()->isEnabled(), c.clear)
        << c.freeMiB << " '" << c.address << "' '" << c.passcode;
    made->removeFromParent();
  }
}

TEST_F(QZUIConnectSceneTest, TooLittleDiskSpaceSlidesTheCapacityNoticeInAndOutWhateverTheNetwork) {
  // Run online and offline because the space check comes first: even without a network the
  // capacity text is shown and the network text stays hidden.
  for (bool online : {true, false}) {
    controller.freeDiskSpace = 8.5f;
    controller.online = online;
    QZUIConnectScene* made = open();
    QZUINetworkErrorLayer* notice = made->getNetworkErrorLayer();
    // The resting place outside the view, read before the check starts the slide, to compare with
    // at the end.
    float hidden = notice->getPositionY();
    made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
    EXPECT_FALSE(made->isDiskSpaceOk());
    EXPECT_TRUE(notice->getCapacityLabel()->isVisible());
    EXPECT_FALSE(notice->getNetworkLabel()->isVisible());
    // Time since the check adds up as 0.6, 3.8, 4.1 and 4.7 s. At 3.8 the notice is still shown;
    // at 4.1 its state is already hidden while it is still sliding; at 4.7 it is back at its
    // starting height.
    step(0.6f);
    // The y axis points up, so a smaller y means that the notice has come down into view.
    EXPECT_LT(notice->getPositionY(), hidden);
    step(3.2f);
    EXPECT_EQ(notice->getState(), QZUIMenuLayer::kShown) << "still shown before 4.0 s";
    step(0.3f);
    EXPECT_EQ(notice->getState(), QZUIMenuLayer::kHidden);
    step(0.6f);
    EXPECT_EQ(notice->getPositionY(), hidden);
    made->removeFromParent();
  }
  std::string lines = log.takeLines();
  EXPECT_NE(lines.find("[QZUI] LogSizeFull avaiable=8.500000,logSize=9.000000"), std::string::npos) << lines;
}

TEST_F(QZUIConnectSceneTest, OfflineWithEnoughSpaceTheNetworkNoticeShowsAndOnlineNothingDoes) {
  controller.online = false;
  QZUIConnectScene* offline = open();
  offline->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
  EXPECT_TRUE(offline->isDiskSpaceOk());
  // The state changes as soon as the slide in begins, so no step is needed before this check.
  EXPECT_EQ(offline->getNetworkErrorLayer()->getState(), QZUIMenuLayer::kShown);
  EXPECT_TRUE(offline->getNetworkErrorLayer()->getNetworkLabel()->isVisible());
  // Longer than the 4.0 s for which the notice stays.
  step(4.6f);
  EXPECT_EQ(offline->getNetworkErrorLayer()->getState(), QZUIMenuLayer::kHidden);
  offline->removeFromParent();
  controller.online = true;
  QZUIConnectScene* online = open();
  online->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
  EXPECT_EQ(online->getNetworkErrorLayer()->getState(), QZUIMenuLayer::kHidden);
}

TEST_F(QZUIConnectSceneTest, ConnectSendsAddressPasscodeAndStartOnceWithOneIndicator) {
  QZUIConnectScene* made = openReady();
  // Puts a failure line on the screen first, so that the empty list after the tap shows that
  // Connect clears old status lines.
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONNECT_FAIL, nullptr);
  controller.requests.clear();
  tap(made->getConnectButton());
  // The order matters: the address and passcode have to be with the controller before the start
  // request.
  ASSERT_EQ(controller.requestCodes(), (std::vector<int>{kSetIp, kSetPasscode, kStart}));
  EXPECT_EQ(controller.requests[0].text, "192.168.0.5");
  EXPECT_EQ(controller.requests[1].text, "p4ss");
  EXPECT_TRUE(visibleStatusLabels(made).empty());
  EXPECT_TRUE(made->isConnecting());
  QZUIModalLayerIndicator* indicator = made->getIndicator();
  ASSERT_NE(indicator, nullptr);
  EXPECT_EQ(indicator->getParent(), made);
  // Again while connecting (the indicator takes touches: through the callback).
  controller.requests.clear();
  made->buttonCallback(made->getConnectButton());
  // A second Connect hands over the address and passcode again but holds back the start request,
  // and it keeps the indicator that is already there.
  EXPECT_EQ(controller.requestCodes(), (std::vector<int>{kSetIp, kSetPasscode}));
  EXPECT_EQ(made->getIndicator(), indicator);
  EXPECT_EQ(childrenOfClass(made, [](cocos2d::Node* n) { return dynamic_cast<QZUIModalLayerIndicator*>(n); }), 1);
  EXPECT_NE(log.takeLines().find("[User] Press connect Button"), std::string::npos);
}

TEST_F(QZUIConnectSceneTest, ARefusedAddressShowsTheConnectionFailureAndSendsNothingMore) {
  controller.refused = {kSetIp};
  QZUIConnectScene* made = openReady();
  controller.requests.clear();
  tap(made->getConnectButton());
  EXPECT_EQ(controller.requestCodes(), std::vector<int>{kSetIp});
  EXPECT_EQ(visibleStatusLabels(made), std::vector<int>{0});
  EXPECT_FALSE(made->isConnecting());
  EXPECT_EQ(made->getIndicator(), nullptr);
}

TEST_F(QZUIConnectSceneTest, EachStatusUpdateShowsItsOneLineAndTheVersionWarningAndFileHideIt) {
  QZUIConnectScene* made = open();
  struct Case {
    int update;
    std::vector<int> shown;
  } cases[] = {
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_CONNECT_FAIL, {0}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_AUTHENTICATION_FAIL, {1}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_MAX_PARTICIPANT, {2}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING, {}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_SERVER_INCOMPATIBLE, {3}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE, {4}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, {}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_AUTHENTICATION_FAIL, {1}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_BOTTOM_MENU, {1}},
      {E_QZUI_VIEW_PARAM_UPDATE_TYPE_VIDEO_DELAYED, {1}},
  };
  for (const Case& c : cases) {
    made->updateView(c.update, nullptr);
    EXPECT_EQ(visibleStatusLabels(made), c.shown) << "update " << c.update;
  }
}

TEST_F(QZUIConnectSceneTest, TheClientUpdateDialogOpensOnceAndItsRightButtonOpensTheDownloadPageOfTheFieldsHost) {
  QZUIConnectScene* made = open();
  made->getAddressInput()->setText("10.0.0.1");
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE, nullptr);
  QZUIModalLayerTwoButton* dialog = made->getClientUpdateDialog();
  ASSERT_NE(dialog, nullptr);
  // A repeated update must keep the open dialog and not stack a second one over it.
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE, nullptr);
  EXPECT_EQ(made->getClientUpdateDialog(), dialog);
  EXPECT_EQ(childrenOfClass(made, [](cocos2d::Node* n) { return dynamic_cast<QZUIModalLayerTwoButton*>(n); }), 1);
  // The version warning's updates leave it alone.
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLOSE_DIALOG, nullptr);
  EXPECT_EQ(made->getClientUpdateDialog(), dialog);
  made->getAddressInput()->setText("board-7.example");
  tap(dialog->getRightButton());
  EXPECT_EQ(opener.urls, std::vector<std::string>{"http://board-7.example/download_software.xhtml"});
  EXPECT_EQ(made->getClientUpdateDialog(), nullptr);
  EXPECT_EQ(dialog->getParent(), nullptr);
  // The left button only closes it.
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLIENT_INCOMPATIBLE, nullptr);
  controller.requests.clear();
  tap(made->getClientUpdateDialog()->getLeftButton());
  EXPECT_EQ(made->getClientUpdateDialog(), nullptr);
  // Still the one address from the right button, so the left one opened nothing.
  EXPECT_EQ(opener.urls.size(), 1u);
  EXPECT_TRUE(controller.requests.empty());
}

TEST_F(QZUIConnectSceneTest, TheVersionWarningOpensOnceClosesOnUpdate14AndItsButtonsContinueOrStop) {
  QZUIConnectScene* made = open();
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING, nullptr);
  QZUIModalLayerTwoButton* warning = made->getVersionWarningDialog();
  ASSERT_NE(warning, nullptr);
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING, nullptr);
  EXPECT_EQ(made->getVersionWarningDialog(), warning);
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CLOSE_DIALOG, nullptr);
  EXPECT_EQ(made->getVersionWarningDialog(), nullptr);
  EXPECT_EQ(warning->getParent(), nullptr);
  // The left button accepts the warning and goes on connecting; the right one stops.
  struct Case {
    bool left;
    int request;
  } cases[] = {{true, kAcceptWarning}, {false, kStop}};
  for (const Case& c : cases) {
    // Opened anew for each case, since either button closes the dialog.
    made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_VERSION_WARNING, nullptr);
    controller.requests.clear();
    QZUIModalLayerTwoButton* dialog = made->getVersionWarningDialog();
    tap(c.left ? dialog->getLeftButton() : dialog->getRightButton());
    EXPECT_EQ(controller.requestCodes(), std::vector<int>{c.request});
    EXPECT_EQ(made->getVersionWarningDialog(), nullptr);
  }
}

TEST_F(QZUIConnectSceneTest, HidingTheIndicatorEndsConnectingOnlyAfterAConnect) {
  QZUIConnectScene* made = openReady();
  // With no connect under way there is no indicator to remove, and the update must pass without
  // effect.
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR, nullptr);
  EXPECT_FALSE(made->isConnecting());
  EXPECT_EQ(made->getIndicator(), nullptr);
  tap(made->getConnectButton());
  QZUIModalLayerIndicator* indicator = made->getIndicator();
  ASSERT_NE(indicator, nullptr);
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR, nullptr);
  EXPECT_FALSE(made->isConnecting());
  EXPECT_EQ(made->getIndicator(), nullptr);
  EXPECT_EQ(indicator->getParent(), nullptr);
  // Connect works again.
  controller.requests.clear();
  tap(made->getConnectButton());
  // The start request is the proof that connecting has ended: while it lasts, a further Connect
  // sends the first two requests only.
  EXPECT_EQ(controller.requestCodes(), (std::vector<int>{kSetIp, kSetPasscode, kStart}));
}

TEST_F(QZUIConnectSceneTest, FilesOpenedWhileHereShowOneNotConnectedDialogClosedByItsButton) {
  QZUIConnectScene* made = open();
  // Three files in a row must still leave a single dialog.
  for (int i = 0; i < 3; ++i) made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, nullptr);
  QZUIModalLayerOneButton* dialog = made->getUploadDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(childrenOfClass(made, [](cocos2d::Node* n) { return dynamic_cast<QZUIModalLayerOneButton*>(n); }), 1);
  tap(dialog->getButton());
  EXPECT_EQ(made->getUploadDialog(), nullptr);
  EXPECT_EQ(dialog->getParent(), nullptr);
}

TEST_F(QZUIConnectSceneTest, SavingTheHistoryAsksTheController) {
  QZUIConnectScene* made = open();
  controller.requests.clear();
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_SAVE_HISTORY, nullptr);
  EXPECT_EQ(controller.requestCodes(), std::vector<int>{E_QZUI_CONTROL_PARAM_REQUEST_TYPE_SET_HISTORY});
}

TEST_F(QZUIConnectSceneTest, ChildrenRequestsEndHereAndAHistoryChoiceFillsTheAddress) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_IP_HISTORY_1, "10.1.1.1");
  controller.freeDiskSpace = 50.0f;
  QZUIConnectScene* made = openReady();
  controller.requests.clear();
  // Editing the address opens the list; the passcode's begin and end swap the pictures.
  EXPECT_TRUE(textEvent(made, QZUIControlParamTextEvent::kAddressEditingBegan));
  EXPECT_TRUE(made->getHistoryLayer()->isVisible());
  EXPECT_TRUE(textEvent(made, QZUIControlParamTextEvent::kPasscodeEditingBegan));
  EXPECT_TRUE(made->getPasscodePicture()->isVisible());
  EXPECT_FALSE(made->getAddressPicture()->isVisible());
  EXPECT_TRUE(textEvent(made, QZUIControlParamTextEvent::kPasscodeEditingEnded));
  EXPECT_FALSE(made->getPasscodePicture()->isVisible());
  EXPECT_TRUE(made->getAddressPicture()->isVisible());
  // A choice from the list both fills in the address and closes the list, as the user is done with
  // it.
  QZUIControlParamHistory choice;
  choice.ip = "10.1.1.1";
  EXPECT_TRUE(made->notifyQZUI(kSelectHistory, &choice));
  EXPECT_EQ(made->getAddressInput()->getText(), "10.1.1.1");
  EXPECT_FALSE(made->getHistoryLayer()->isVisible());
  // A parameter of another class is refused; any other request is taken and goes no further.
  EXPECT_FALSE(made->notifyQZUI(kTextEvent, &choice));
  EXPECT_FALSE(made->notifyQZUI(kSelectHistory, nullptr));
  QZUIControlParamIPAddress address;
  EXPECT_TRUE(made->notifyQZUI(kSetIp, &address));
  EXPECT_TRUE(made->notifyQZUI(kStart, nullptr));
  EXPECT_TRUE(made->notifyQZUI(kBack, nullptr));
  // Children's requests are answered with true but not forwarded, not even the back request,
  // although Escape does send one to the controller.
  EXPECT_TRUE(controller.requests.empty());
  // The clear button: the address emptied, Connect and the clear button off.
  tap(made->getAddressInput()->getClearButton());
  EXPECT_EQ(made->getAddressInput()->getText(), "");
  EXPECT_FALSE(made->getConnectButton()->isEnabled());
  EXPECT_FALSE(made->getAddressInput()->getClearButton()->isEnabled());
}

TEST_F(QZUIConnectSceneTest, EnterTapsConnectWhenItIsEnabledAndEnterAndTabCloseTheList) {
  qz_client::QZCCUClientConfig::getInstance()->setValue(QZ_CONFIG_KEY_IP_HISTORY_1, "10.1.1.1");
  QZUIConnectScene* made = open();
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN, nullptr);
  log.takeLines();
  controller.requests.clear();
  // Both fields are still empty and Connect is disabled, so Enter must send nothing.
  key(Key::KEY_KP_ENTER, true);
  key(Key::KEY_KP_ENTER, false);
  EXPECT_TRUE(controller.requests.empty());
  fill(made, "10.0.0.3", "pw");
  textEvent(made, QZUIControlParamTextEvent::kAddressEditingBegan);
  ASSERT_TRUE(made->getHistoryLayer()->isVisible());
  // One press does both jobs: it closes the open list and taps Connect. The release is not needed.
  key(Key::KEY_KP_ENTER, true);
  EXPECT_FALSE(made->getHistoryLayer()->isVisible());
  EXPECT_EQ(controller.requestCodes(), (std::vector<int>{kSetIp, kSetPasscode, kStart}));
  EXPECT_NE(log.takeLines().find("[User] Press connect Button"), std::string::npos);
  // Tab closes it too (on its release).
  textEvent(made, QZUIControlParamTextEvent::kAddressEditingBegan);
  key(Key::KEY_TAB, true);
  EXPECT_TRUE(made->getHistoryLayer()->isVisible());
  key(Key::KEY_TAB, false);
  EXPECT_FALSE(made->getHistoryLayer()->isVisible());
}

TEST_F(QZUIConnectSceneTest, UnderTheIndicatorOrADialogTheSimulatedTapsAreSwallowedAndEscapeStillGoesBack) {
  QZUIConnectScene* made = openReady();
  tap(made->getConnectButton());
  ASSERT_NE(made->getIndicator(), nullptr);
  controller.requests.clear();
  key(Key::KEY_KP_ENTER, true);
  key(Key::KEY_TAB, false);
  // A Connect callback would have sent the address and passcode even while connecting, so an empty
  // list shows that the tap ended at the indicator and never reached the button.
  EXPECT_TRUE(controller.requests.empty());
  key(Key::KEY_ESCAPE, true);
  key(Key::KEY_ESCAPE, false);
  // Escape is not a simulated tap, so the indicator does not hold it back. Press and release
  // together give a single request.
  EXPECT_EQ(controller.requestCodes(), std::vector<int>{kBack});
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_HIDE_INDICATOR, nullptr);
  made->updateView(E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE, nullptr);
  controller.requests.clear();
  // The fields are still filled and connecting has ended, so it is the dialog that keeps this tap
  // from Connect.
  key(Key::KEY_KP_ENTER, true);
  EXPECT_TRUE(controller.requests.empty());
  // Enter does not count as a press of the dialog's own button either.
  EXPECT_NE(made->getUploadDialog(), nullptr);
}

TEST_F(QZUIConnectSceneTest, AScreenBuiltOnlyUpToTheAddressInputSurvivesEverything) {
  // Throws away earlier lines, so that the error found below comes from building this screen.
  log.takeLines();
  ShortConnectScene* made = ShortConnectScene::create(&controller);
  ASSERT_NE(made, nullptr);
  scene->addChild(made);
  // The missing child is reported while building. Taking the lines here also empties the log for
  // the last check, which must see no further error.
  EXPECT_NE(log.takeLines().find("[QZUI] ERROR"), std::string::npos);
  EXPECT_EQ(made->getPasscodeInput(), nullptr);
  EXPECT_EQ(made->getConnectButton(), nullptr);
  controller.storedAddress = "10.0.0.9";
  step(0.1f);
  made->getAddressInput()->setText("10.0.0.9");
  textEvent(made, QZUIControlParamTextEvent::kTextChanged);
  textEvent(made, QZUIControlParamTextEvent::kAddressEditingBegan);
  textEvent(made, QZUIControlParamTextEvent::kPasscodeEditingBegan);
  // Called directly because this screen has no Connect button to tap.
  made->connectServer();
  for (Key code : {Key::KEY_KP_ENTER, Key::KEY_TAB, Key::KEY_ESCAPE}) {
    key(code, true);
    key(code, false);
  }
  // Counts through the update values from the login check to the opened file, including those
  // between that the screen has no use for. Each one may touch a child that was not built.
  for (int update = E_QZUI_VIEW_PARAM_UPDATE_TYPE_CHECK_LOGIN; update <= E_QZUI_VIEW_PARAM_UPDATE_TYPE_OPEN_FILE;
       ++update) {
    made->updateView(update, nullptr);
  }
  // Longer than a notice stays up, so that delayed work started by the updates also runs against
  // the missing children.
  step(5.0f);
  std::string lines = log.takeLines();
  EXPECT_EQ(lines.find("[QZUI] ERROR"), std::string::npos) << lines;
}

}  // namespace
}  // namespace qz_client_ui
