// The check box: its pictures and place, and its requests passed to its parent view.
#include "Classes/View/QZUICheckBox.h"

#include <gtest/gtest.h>

#include <string>

#include "Classes/Common/QZUIControlParam.h"
#include "Classes/View/QZUIViewCommon.h"
#include "cocos2d.h"

namespace qz_client_ui {
namespace {

// Builds the box from its design record in a 174-high row and sends one request of each kind
// through it. The recording view keeps the last code per kind, starting at -1, and answers true,
// so the test can tell a request that was passed up from one that stopped at the box. A second box
// without a parent view shows the answer when there is nobody to ask.
class RecordingView : public QZUIViewCommon {
 public:
  RecordingView() : QZUIViewCommon(nullptr) {}
  bool notifyQZUI(int code, QZUIControlParam* param) override {
    request = code;
    requestParam = param;
    return true;
  }
  bool notifyGetQZUI(int code, QZUIControlParam*) override {
    query = code;
    return true;
  }
  void relayQZUI(int code, void*) override { relayed = code; }
  int request = -1, query = -1, relayed = -1;
  QZUIControlParam* requestParam = nullptr;
};

TEST(QZUICheckBoxTest, BuildsFromItsRecordAndPassesRequestsToItsParentView) {
  cocos2d::FileUtils::getInstance()->setDefaultResourceRootPath(std::string(QZ_BINARY_DIR) + "/Resources/");
  cocos2d::Node* row = cocos2d::Node::create();
  row->setContentSize(cocos2d::Size(2048, 174));
  RecordingView view;
  QZUICheckBox* box = QZUICheckBox::create(row, &view);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getTag(), 185);
  // (1915, 45), 84 x 84 in the 174-high row.
  EXPECT_EQ(box->getPosition(), cocos2d::Vec2(1915, 174 - 45 - 84));
  EXPECT_NE(box->getBackGroundRenderer(), nullptr);
  EXPECT_NE(box->getFrontCrossRenderer(), nullptr);

  QZUIControlParamSetting setting;
  EXPECT_TRUE(box->notifyQZUI(23, &setting));
  EXPECT_EQ(view.request, 23);
  EXPECT_EQ(view.requestParam, &setting);
  EXPECT_TRUE(box->notifyGetQZUI(2, &setting));
  EXPECT_EQ(view.query, 2);
  box->relayQZUI(3, nullptr);
  // The view would have stored 3, so the untouched -1 shows that a relay ends at the box.
  EXPECT_EQ(view.relayed, -1);

  // With a null parent view both requests must come back false instead of being dereferenced.
  QZUICheckBox* orphan = QZUICheckBox::create(row, nullptr);
  ASSERT_NE(orphan, nullptr);
  EXPECT_FALSE(orphan->notifyQZUI(23, &setting));
  EXPECT_FALSE(orphan->notifyGetQZUI(2, &setting));
}

}  // namespace
}  // namespace qz_client_ui
