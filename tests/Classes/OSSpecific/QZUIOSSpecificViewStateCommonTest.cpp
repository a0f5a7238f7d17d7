/*
 * Checks the switch between this platform's feature flags and a set installed in their place. The
 * five answers are read through the common instance as one array, so a query wired to the wrong
 * flag shows up. Installing null brings the platform's own answers back.
 */
#include "Classes/OSSpecific/QZUIOSSpecificViewStateCommon.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/Classes/OSSpecific/SettableViewState.h"

using namespace qz_client_ui;

namespace {

// The five queries in slot order.
std::array<bool, 5> answers() {
  QZUIOSSpecificViewStateCommon* common = QZUIOSSpecificViewStateCommon::getInstance();
  return {common->isScaleMenuAvailable(), common->isMoveModeAvailable(), common->isCameraUploadAvailable(),
          common->isDocumentUploadAvailable(), common->isLicenseDisplayAvailable()};
}

// Camera upload and licence display are the two that are off.
constexpr std::array<bool, 5> kThisPlatform = {true, true, false, true, false};

TEST(QZUIOSSpecificViewStateCommonTest, ThisPlatformOffersScaleMenuMoveToolAndDocumentUploadOnly) {
  EXPECT_EQ(answers(), kThisPlatform);
  EXPECT_EQ(QZUIOSSpecificViewStateCommon::getInstance(), QZUIOSSpecificViewStateCommon::getInstance());
}

TEST(QZUIOSSpecificViewStateCommonTest, InstalledFlagsAnswerUntilNullPutsThisPlatformsBack) {
  qztest::SettableViewState flags;
  // Each flag is set to the opposite of the platform's answer, so none can pass by falling through
  // to it.
  flags.scaleMenu = false;
  flags.moveMode = false;
  flags.cameraUpload = true;
  flags.documentUpload = false;
  flags.licenseDisplay = true;
  QZUIOSSpecificViewStateCommon::setInstance(&flags);
  EXPECT_EQ(answers(), (std::array<bool, 5>{false, false, true, false, true}));
  // Changed after installation: the queries read the installed object on each call, not a
  // snapshot.
  flags.moveMode = true;
  EXPECT_TRUE(QZUIOSSpecificViewStateCommon::getInstance()->isMoveModeAvailable());

  // Must happen before flags goes out of scope, as the common instance still points to it.
  QZUIOSSpecificViewStateCommon::setInstance(nullptr);
  EXPECT_EQ(answers(), kThisPlatform);
}

}  // namespace
