/*
 * Checks what the parameter records hold straight after construction, before a sender fills them
 * in. The tests of starting values build the records over memory of 0x01 bytes, so a member the
 * constructor forgot reads as non-zero instead of passing by luck. Static assertions fix the shape
 * of the class hierarchy at compile time, and the last test checks that picked files can be kept
 * after the record is emptied.
 */
#include "Classes/Common/QZUIControlParam.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "tests/Classes/Common/OnDirtyMemory.h"

using namespace qz_client_ui;

namespace {

static_assert(std::is_abstract_v<QZUIControlParam>, "the base alone cannot be built");
static_assert(std::is_abstract_v<QZUIControlParamFrameAction>, "a frame action is a pinch or a pan");
static_assert(std::is_polymorphic_v<QZUIControlParamConfig>, "receivers test the dynamic class");

TEST(QZUIControlParamTest, ConfigStartsWithTheMarkerAndTheFirstColourAndWidth) {
  qztest::OnDirtyMemory<QZUIControlParamConfig> config;
  // An enum or int of four bytes left unset would read 0x01010101, which is 16843009 and matches
  // none of the expected values.
  EXPECT_EQ(config->mode, E_QZUI_MODE_MARKER);
  EXPECT_EQ(config->width, E_QZUI_PEN_WIDTH_30);
  EXPECT_EQ(config->color, E_QZUI_PEN_COLOR_BLACK);
}

TEST(QZUIControlParamTest, FrameActionsKnowTheirActionAndStartWithoutAPhase) {
  qztest::OnDirtyMemory<QZUIControlParamFrameActionPinch> pinch;
  // The subclass fills in its action itself, so a receiver holding the base can tell a pinch from
  // a pan.
  EXPECT_EQ(pinch->action, E_QZUI_FRAME_ACTION_PINCH);
  EXPECT_EQ(pinch->strokeId, 0);
  // The comparison has to be exact: an unset float made of 0x01 bytes is about 2.4e-38, which a
  // tolerance would take for zero.
  EXPECT_EQ(pinch->x, 0.0f);
  EXPECT_EQ(pinch->y, 0.0f);
  EXPECT_EQ(pinch->scale, 0.0f);
  EXPECT_EQ(pinch->phase, E_QZUI_TOUCH_TYPE_NONE);

  qztest::OnDirtyMemory<QZUIControlParamFrameActionPan> pan;
  EXPECT_EQ(pan->action, E_QZUI_FRAME_ACTION_PAN);
  EXPECT_EQ(pan->strokeId, 0);
  EXPECT_EQ(pan->x, 0.0f);
  EXPECT_EQ(pan->y, 0.0f);
  EXPECT_EQ(pan->phase, E_QZUI_TOUCH_TYPE_NONE);
}

TEST(QZUIControlParamTest, AnsweredStateStartsUnsetSoARefusedQueryReadsAsNothing) {
  qztest::OnDirtyMemory<QZUIControlParamOperationState> operation;
  // Collected in one array so that a single loop can demand false of each; a flag left unset would
  // read true.
  const bool flags[] = {
      operation->pageAdditionAllowed, operation->pageSwitchingAllowed,  operation->inputSwitchingAllowed,
      operation->penAllowed,          operation->markerAllowed,         operation->cameraUploadAllowed,
      operation->fileUploadAllowed,   operation->documentUploadAllowed, operation->connectedInputExists};
  for (bool flag : flags) EXPECT_FALSE(flag);

  qztest::OnDirtyMemory<QZUIControlParamLoginState> login;
  EXPECT_FALSE(login->networkConnected);
  EXPECT_EQ(login->availableDiskSpace, 0.0f);

  qztest::OnDirtyMemory<QZUIControlParamDrawRect> rect;
  EXPECT_EQ(rect->x, 0.0f);
  EXPECT_EQ(rect->y, 0.0f);
  EXPECT_EQ(rect->width, 0.0f);
  EXPECT_EQ(rect->height, 0.0f);

  qztest::OnDirtyMemory<QZUIControlParamStrokeState> stroke;
  EXPECT_FALSE(stroke->writing);
  qztest::OnDirtyMemory<QZUIControlParamUIFrameState> frame;
  EXPECT_FALSE(frame->moving);
}

TEST(QZUIControlParamTest, TouchAndUploadPositionStartAtTheOrigin) {
  qztest::OnDirtyMemory<QZUIControlParamTouch> touch;
  EXPECT_EQ(touch->type, 0);
  EXPECT_EQ(touch->location, cocos2d::Vec2(0.0f, 0.0f));
  EXPECT_EQ(touch->previousLocation, cocos2d::Vec2(0.0f, 0.0f));
  EXPECT_EQ(touch->strokeId, 0);

  qztest::OnDirtyMemory<QZUIControlParamTopMenuWithPosition> upload;
  EXPECT_EQ(upload->item, 0);
  EXPECT_EQ(upload->position, cocos2d::Vec2(0.0f, 0.0f));
}

TEST(QZUIControlParamTest, SentValuesStartAtZeroAndEmpty) {
  // A mode change starts at 0, the pen, while the config record above starts with the marker; the
  // two defaults are separate.
  qztest::OnDirtyMemory<QZUIControlParamMode> mode;
  EXPECT_EQ(mode->mode, 0);
  qztest::OnDirtyMemory<QZUIControlParamPenColor> color;
  EXPECT_EQ(color->color, 0);
  qztest::OnDirtyMemory<QZUIControlParamPenWidth> width;
  EXPECT_EQ(width->width, 0);
  qztest::OnDirtyMemory<QZUIControlParamTopMenu> topMenu;
  EXPECT_EQ(topMenu->item, 0);
  qztest::OnDirtyMemory<QZUIControlParamMenuChangeType> menuChange;
  EXPECT_EQ(menuChange->type, 0);
  qztest::OnDirtyMemory<QZUIControlParamTextEvent> text;
  EXPECT_EQ(text->event, 0);
  qztest::OnDirtyMemory<QZUIControlParamSetting> setting;
  EXPECT_EQ(setting->key, 0);
  // A string constructs itself as empty whatever the memory held, so this guards against a default
  // text rather than a forgotten member.
  EXPECT_TRUE(setting->value.empty());
  qztest::OnDirtyMemory<QZUIControlParamFileUpload> upload;
  EXPECT_EQ(upload->kind, 0);
  EXPECT_TRUE(upload->files.empty());
  qztest::OnDirtyMemory<QZUIControlParamIPAddress> ip;
  EXPECT_TRUE(ip->ip.empty());
  qztest::OnDirtyMemory<QZUIControlParamPasscode> passcode;
  EXPECT_TRUE(passcode->passcode.empty());
  qztest::OnDirtyMemory<QZUIControlParamHistory> history;
  EXPECT_TRUE(history->ip.empty());
  qztest::OnDirtyMemory<QZUIControlParamDisplayLicense> license;
  EXPECT_TRUE(license->name.empty());
  EXPECT_TRUE(license->unused.empty());
}

TEST(QZUIControlParamTest, PickedFilesAreCopiedWithTheirOrientation) {
  QZUIControlParamFileUpload upload;
  upload.files.push_back({"/pictures/a.jpg", 6});
  upload.files.push_back({"/pictures/b.png", 0});
  // The copy is taken before the original list is cleared: paths and orientations must live on in
  // it, as for a receiver that outlasts the sent record.
  const std::vector<QZUIFilePickerFile> kept = upload.files;
  upload.files.clear();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].path, "/pictures/a.jpg");
  EXPECT_EQ(kept[0].orientation, 6);
  EXPECT_EQ(kept[1].path, "/pictures/b.png");
}

}  // namespace
