/*
 * Tests system-font labels in two ways: through the size they report, which must be right as soon
 * as a setter returns, and through the pixels of frames captured from a test window. Layout stays
 * in design units, while the picture is made at the view's scale and cut into stripes when it is
 * too tall for one texture. The drawing tests need the label in a running scene and a captured
 * frame before they look at pixels or textures.
 */
#include "platform/cocos/CCLabel.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <cmath>

#include "DisplayHarness.h"
#include "cocos2d.h"

using namespace cocos2d;

namespace {

const char* const kRegular = "Meiryo UI";
const char* const kBold = "Meiryo UI-Bold";
const char* const kCaption = "Connect to the board 接続";

Size measure(const std::string& text, const std::string& font, float size, const Size& dimensions = Size::ZERO) {
  return Label::createWithSystemFont(text, font, size, dimensions)->getContentSize();
}

// Alpha is ignored, so a cleared pixel counts as black whatever its alpha.
bool isBlack(const Color4B& colour) { return colour.r == 0 && colour.g == 0 && colour.b == 0; }

}  // namespace

TEST(CCLabelTest, ALabelGrowsStrictlyWithItsFontSize) {
  for (const char* font : {kRegular, kBold}) {
    Size previous = measure(kCaption, font, 8.0f);
    for (float size = 9.0f; size <= 64.0f; size += 1.0f) {
      Size current = measure(kCaption, font, size);
      // Each size is compared with the one before it, so two neighbouring sizes rounded to the
      // same layout fail even if the label grows over the whole range.
      EXPECT_GT(current.width, previous.width) << font << " at " << size;
      EXPECT_GT(current.height, previous.height) << font << " at " << size;
      previous = current;
    }
  }
}

TEST(CCLabelTest, TheSizeFollowsEverySetterAtOnce) {
  Label* label = Label::createWithSystemFont(kCaption, kRegular, 42.0f);
  float wide = label->getContentSize().width;
  label->setSystemFontSize(41.0f);
  EXPECT_LT(label->getContentSize().width, wide);
  label->setString("");
  EXPECT_EQ(label->getContentSize(), Size::ZERO);
  label->setString(kCaption);
  label->setSystemFontName(kBold);
  // The label is still at size 41 from the step above, so the regular width is measured at 41 too
  // and the difference comes from the font alone.
  EXPECT_GT(label->getContentSize().width, measure(kCaption, kRegular, 41.0f).width);
}

TEST(CCLabelTest, AnEmptyLabelHasNoWidth) {
  // With no text the requested box is the whole size: (800, 0) keeps its width and has no line to
  // give it height.
  struct Case {
    Size dimensions;
    Size expected;
  } cases[] = {{Size::ZERO, Size::ZERO}, {Size(800, 0), Size(800, 0)}, {Size(300, 90), Size(300, 90)}};
  for (const Case& c : cases) {
    EXPECT_EQ(measure("", kRegular, 42.0f, c.dimensions), c.expected);
    EXPECT_EQ(Label::create()->getContentSize().width, 0.0f);
  }
}

TEST(CCLabelTest, ALineBreakMakesASecondLine) {
  Label* one = Label::createWithSystemFont("first", kRegular, 32.0f);
  Label* two = Label::createWithSystemFont("first\nsecond", kRegular, 32.0f);
  EXPECT_EQ(two->getStringNumLines(), 2);
  EXPECT_NEAR(two->getContentSize().height, 2.0f * one->getContentSize().height, 1.0f);
}

TEST(CCLabelTest, WrappingAtAWidthKeepsEveryLineWithinIt) {
  const std::string text =
      "The board could not be reached. Check that the board is switched on, that it is connected to the same "
      "network as this computer, and that the address typed in the connect screen is the board's own address. "
      "ボードに接続できませんでした。ネットワークの設定を確認してください。";
  for (float width : {800.0f, 750.0f, 120.0f}) {
    Label* label = Label::createWithSystemFont(text, kRegular, 32.0f, Size(width, 0));
    EXPECT_GT(label->getStringNumLines(), 2) << width;
    // The content width is the requested one even when no line reaches it, so the wrapping itself
    // is checked on the widest line.
    EXPECT_LE(label->getWidestLineWidth(), width);
    EXPECT_EQ(label->getContentSize().width, width);
    // The text mixes Latin and Japanese, yet its lines must be as high as a purely Latin one, give
    // or take one unit per line.
    EXPECT_NEAR(label->getContentSize().height, label->getStringNumLines() * measure("The", kRegular, 32.0f).height,
                label->getStringNumLines() * 1.0f);
  }
}

TEST(CCLabelTest, EveryScriptOfTheLanguageFilesHasItsGlyphs) {
  const char* texts[] = {"ボードに接続できません",  "无法连接到白板",   "無法連接到白板", "보드에 연결할 수 없습니다",
                         "Не удалось подключиться", "Conexión perdida", "1.3.2 ©"};
  for (const char* font : {kRegular, kBold}) {
    for (const char* text : texts) {
      Label* label = Label::createWithSystemFont(text, font, 32.0f);
      EXPECT_EQ(label->getUnknownGlyphCount(), 0) << font << ": " << text;
      // A label that laid out nothing would have no unknown glyphs either, so the width must be
      // positive as well.
      EXPECT_GT(label->getContentSize().width, 0.0f) << text;
    }
  }
}

TEST(CCLabelTest, BoldIsWiderThanRegular) {
  // Full-width CJK glyphs keep their cell in bold; Latin and Cyrillic widen.
  for (const char* text : {"Settings", "Настройки", "Connect 接続"}) {
    EXPECT_GT(measure(text, kBold, 42.0f).width, measure(text, kRegular, 42.0f).width) << text;
  }
}

TEST(CCLabelTest, TheDesktopsDpiDoesNotChangeTheLayout) {
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  Size before = measure(kCaption, kRegular, 42.0f);
  // gtk-xft-dpi is given in 1024ths of a dot per inch, so this asks for 192 dpi. The settings and
  // the default font map are shared by the whole process, and GTK must be initialised before the
  // settings can be fetched.
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi", 192 * 1024, "gtk-xft-hintstyle", "hintfull", nullptr);
  pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(pango_cairo_font_map_get_default()), 192.0);
  EXPECT_EQ(measure(kCaption, kRegular, 42.0f), before);
}

TEST(CCLabelTest, TheTextDrawsInItsColourWhereItsAlignmentPutsIt) {
  // A full block fills its cell, so its ink is where the alignment puts the line.
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    int inkX, inkY;      // inside the block, box pixels from the top-left
    int emptyX, emptyY;  // the opposite corner of the box
  } cases[] = {{TextHAlignment::LEFT, TextVAlignment::TOP, 4, 10, 195, 89},
               {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 195, 89, 4, 10},
               {TextHAlignment::CENTER, TextVAlignment::CENTER, 100, 50, 4, 4}};
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  Director::getInstance()->runWithScene(scene);
  for (const Case& c : cases) {
    scene->removeAllChildren();
    Label* label = Label::createWithSystemFont("\u2588", "DejaVu Sans", 40.0f, Size(200, 100), c.h, c.v);
    // Red with alpha 128 over the black background leaves about 255 * 128 / 255 = 128 in the
    // frame.
    label->setTextColor(Color4B(255, 0, 0, 128));
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(100, 100);
    scene->addChild(label);
    auto frame = qztest::captureFrame(view);
    ASSERT_TRUE(frame.has_value());
    // The box's top-left corner is at frame row 300 - 200 = 100, column 100.
    qztest::expectPixels(*frame,
                         {{100 + c.inkX, 100 + c.inkY, Color4B(128, 0, 0, 255)},
                          {100 + c.emptyX, 100 + c.emptyY, Color4B(0, 0, 0, 255)}},
                         2);
  }
}

TEST(CCLabelTest, AWrappedLabelDrawsNothingBeyondItsWidth) {
  GLViewImpl* view = qztest::openWindow(1000, 400, 1000, 400);
  Scene* scene = Scene::create();
  Label* label = Label::createWithSystemFont(
      "Wrapping keeps every line of this long message within the dialog's text width, whatever its words.", kRegular,
      40.0f, Size(800, 0));
  label->setAnchorPoint(Vec2::ZERO);
  scene->addChild(label);
  Director::getInstance()->runWithScene(scene);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  int inkInside = 0, inkBeyond = 0;
  for (int y = 0; y < 400; ++y) {
    for (int x = 0; x < 1000; ++x) {
      // The window is 200 columns wider than the label's box, so a line that ran over would leave
      // ink at x >= 800.
      if (!isBlack(frame->at(x, y))) ++(x < 800 ? inkInside : inkBeyond);
    }
  }
  // A blank frame would pass the next check, so some ink is required first.
  EXPECT_GT(inkInside, 1000);
  EXPECT_EQ(inkBeyond, 0);
}

namespace {

// Shows the textures a label drew last.
class PictureLabel : public Label {
 public:
  static PictureLabel* create(const std::string& text, float fontSize) {
    // After autorelease the pool holds the label, so the caller must add it to a parent to keep it
    // past the pool's next clearing.
    auto* label = new PictureLabel();
    label->init();
    label->autorelease();
    label->setString(text);
    label->setSystemFontSize(fontSize);
    return label;
  }
  Texture2D* picture() const { return _stripes.empty() ? nullptr : _stripes.front()->getTexture(); }
  int pictureRows() const {
    int rows = 0;
    for (Sprite* stripe : _stripes) rows += stripe->getTexture()->getPixelsHigh();
    return rows;
  }
};

}  // namespace

TEST(CCLabelTest, ThePictureIsDrawnAtTheViewsScaleAndTheLayoutStaysTheSame) {
  struct Case {
    float designWidth, designHeight, scale;
  } cases[] = {{800, 600, 0.5f}, {400, 300, 1.0f}, {200, 150, 2.0f}};
  GLViewImpl* view = qztest::openWindow(400, 300, 800, 600);
  Scene* scene = Scene::create();
  PictureLabel* label = PictureLabel::create(kCaption, 42.0f);
  label->setPosition(100, 75);
  scene->addChild(label);
  Director::getInstance()->runWithScene(scene);
  const Size size = label->getContentSize();
  for (const Case& c : cases) {
    // The window stays 400 x 300, so the design size alone sets the scale: 800 x 600 gives 0.5 and
    // 200 x 150 gives 2. Part pixels round up, so a width of 501 at scale 0.5 needs 251 columns.
    view->setDesignResolutionSize(c.designWidth, c.designHeight, ResolutionPolicy::SHOW_ALL);
    ASSERT_TRUE(qztest::captureFrame(view).has_value());
    ASSERT_NE(label->picture(), nullptr);
    EXPECT_EQ(label->picture()->getPixelsWide(), static_cast<int>(std::ceil(size.width * c.scale))) << c.scale;
    EXPECT_EQ(label->pictureRows(), static_cast<int>(std::ceil(size.height * c.scale))) << c.scale;
    EXPECT_EQ(label->getContentSize(), size);
  }
}

TEST(CCLabelTest, ATextTallerThanATextureIsDrawnInStripes) {
  std::string text;
  for (int line = 0; line < 120; ++line) text += "\u2588\u2588\u2588\u2588\n";
  GLViewImpl* view = qztest::openWindow(400, 300, 400, 300);
  Scene* scene = Scene::create();
  PictureLabel* label = PictureLabel::create(text, 40.0f);
  label->setSystemFontName("DejaVu Sans");
  label->setAnchorPoint(Vec2(0, 1));
  // The first stripe ends 2048 rows below the label's top; put that row at window row 150.
  label->setPosition(0, 150 + 2048);
  scene->addChild(label);
  Director::getInstance()->runWithScene(scene);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  ASSERT_GT(label->getContentSize().height, 4096.0f);
  // At scale 1 the stripe heights must add up to the label's height; a row lost or repeated at a
  // seam would show here.
  EXPECT_EQ(label->pictureRows(), static_cast<int>(std::ceil(label->getContentSize().height)));
  int inkAbove = 0, inkBelow = 0;
  for (int y = 0; y < 300; ++y) {
    for (int x = 0; x < 100; ++x) {
      if (!isBlack(frame->at(x, y))) ++(y < 150 ? inkAbove : inkBelow);
    }
  }
  // The seam lies at row 150 and solid blocks run past it both ways, so each half must hold ink.
  // If only the first stripe were drawn, the lower half would stay black.
  EXPECT_GT(inkAbove, 2000);
  EXPECT_GT(inkBelow, 2000);
}

TEST(CCLabelTest, ALabelBetweenPixelsDrawsTheSamePixelsAsOnTheNearestWholeOnes) {
  // Shown at half size, as the design in a window of half its size.
  GLViewImpl* view = qztest::openWindow(400, 300, 800, 600);
  Scene* scene = Scene::create();
  // At half scale the second place is at column 10.35 and 100.2 rows up, which round to 10 and
  // 100; the first is at 10 and 200 exactly.
  const Vec2 places[] = {Vec2(20, 400), Vec2(20.7f, 200.4f)};
  for (const Vec2& place : places) {
    Label* label = Label::createWithSystemFont("Il|1 接続 Settings", kRegular, 40.0f);
    label->setAnchorPoint(Vec2::ZERO);
    label->setPosition(place);
    scene->addChild(label);
  }
  Director::getInstance()->runWithScene(scene);
  auto frame = qztest::captureFrame(view);
  ASSERT_TRUE(frame.has_value());
  // Window rows: the first label's box starts at 300 - 400 / 2 = 100, the second 100 rows
  // lower and, after rounding, no column further right.
  int differing = 0, ink = 0;
  for (int y = 70; y < 100 + 40; ++y) {
    for (int x = 0; x < 400; ++x) {
      Color4B whole = frame->at(x, y), between = frame->at(x, y + 100);
      if (!isBlack(whole)) ++ink;
      // Tolerance 0 asks for identical pixels, so even slight blurring from a fractional position
      // counts as a difference.
      if (!qztest::colourNear(whole, between, 0)) ++differing;
    }
  }
  // Two empty regions would also compare equal, so the first label must have left ink.
  EXPECT_GT(ink, 200);
  EXPECT_EQ(differing, 0);
}
