/*
 * Checks that freshly built view and control parameters hold zero, false or an empty string. They
 * are built through OnDirtyMemory, since a member without an initial value would read as whatever
 * the memory held before.
 */
#include "Classes/Common/QZUIViewParam.h"

#include <gtest/gtest.h>

#include <type_traits>

#include "Classes/Common/QZUIQZControlParam.h"
#include "tests/Classes/Common/OnDirtyMemory.h"

using namespace qz_client_ui;

namespace {

// Checked by the compiler: a base that becomes constructible stops the build, not a test run.
static_assert(std::is_abstract_v<QZUIViewParam>, "the base alone cannot be built");
static_assert(std::is_abstract_v<QZUIQZControlParam>, "the base alone cannot be built");

TEST(QZUIViewParamTest, EveryViewParameterStartsDefined) {
  qztest::OnDirtyMemory<QZUIViewParamBottomMenu> bottom;
  EXPECT_EQ(bottom->mode, 0);
  EXPECT_EQ(bottom->color, 0);
  EXPECT_EQ(bottom->width, 0);
  EXPECT_FALSE(bottom->markerEnabled);
  EXPECT_FALSE(bottom->penEnabled);
  EXPECT_FALSE(bottom->moveEnabled);

  qztest::OnDirtyMemory<QZUIViewParamTopMenu> top;
  // Collected into an array for one loop; a failure there does not name the member.
  const bool flags[] = {top->page_add, top->page_sw, top->input_sw, top->camera, top->file, top->document};
  for (bool flag : flags) EXPECT_FALSE(flag);

  qztest::OnDirtyMemory<QZUIViewParamViewMode> viewMode;
  EXPECT_EQ(viewMode->mode, 0);
  qztest::OnDirtyMemory<QZUIViewParamFileCommunicationResult> result;
  EXPECT_EQ(result->result, 0);
  qztest::OnDirtyMemory<QZUIViewParamFileName> fileName;
  EXPECT_TRUE(fileName->fileName.empty());
}

TEST(QZUIViewParamTest, ToolSelectionStartsDefined) {
  qztest::OnDirtyMemory<QZUIQZControlParamBottomMenu> selection;
  EXPECT_EQ(selection->mode, 0);
  EXPECT_EQ(selection->color, 0);
  EXPECT_EQ(selection->width, 0);
}

}  // namespace
