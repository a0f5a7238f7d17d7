/*
 * Drives the client's window through xdotool and reads the result back from two sides: pixels of
 * screenshots and the events the simulator recorded. Places pass through three spaces: design
 * units from the client's own layout records, window pixels through the mapping kept in board_,
 * and board units through the picture's rectangle on the board frame. launchOnBoard has to succeed
 * first, because it fills shape_ and board_, which the pixel readers and the conversions
 * dereference. The waits repeat a reader on fresh data until it agrees or the limit passes, so a
 * single failed screenshot only costs one try.
 */
#include "tests/e2e/BoardScreenFixture.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Classes/Common/QZUIDesignParam.h"
#include "tests/e2e/ClientScreens.h"
#include "tests/support/TestSupport.h"
#include "tools/board-sim/BoardBehaviour.h"
#include "tools/board-sim/BoardCanvas.h"

namespace qze2e {

namespace {

using qz_client_ui::QZUIDesignParam;

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

// These tags are keys into the client's layout records, and each kind of record has its own
// getter. The lookups are dereferenced directly, so a tag has to exist in the table of the getter
// it is passed to.
constexpr int kBoardFrameTag = 53;
constexpr int kPenPopUpTag = 84;
constexpr int kTopButtonTag = 60;
constexpr int kPageMenuTag = 72;
constexpr int kInputMenuTag = 73;
constexpr int kSeparatorTag = 63;
constexpr double kPictureAspect = 16.0 / 9.0;

DesignRect menuIn(const DesignRect& parent, int tag) {
  const QZUIDesignParam::MenuParam* record = design().getMenuParam(tag);
  return parent.child(record->position.x, record->position.y, record->size.width, record->size.height);
}

// The picture at zoom 1 fills the board frame's width, centred in its height.
struct PictureOnFrame {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
};

// Left stays 0 because the picture spans the whole frame width. A frame of 1600 by 1000 design
// units gives a picture 1600 by 900 with its top at 50. A frame lower than the picture gives a
// negative top, which the conversions carry through unchanged.
PictureOnFrame pictureOnFrame() {
  const QZUIDesignParam::ColorFrameParam* frame = design().getColorFrameParam(kBoardFrameTag);
  PictureOnFrame picture;
  picture.width = frame->size.width;
  picture.height = picture.width / kPictureAspect;
  picture.top = (frame->size.height - picture.height) / 2;
  return picture;
}

// A missing member and one that is not a string both come back empty, so callers cannot tell the
// two apart.
std::string stringMember(const rapidjson::Value& object, const char* name) {
  const auto found = object.FindMember(name);
  return found != object.MemberEnd() && found->value.IsString() ? found->value.GetString() : std::string();
}

// Answers false for whatever is not a complete draw command, by which time `out` may be partly
// filled; its content counts only after true.
bool parseDrawPoint(const std::string& text, DrawPoint& out) {
  const std::string json = boardsim::commandJson(text);
  rapidjson::Document document;
  document.Parse(json.c_str(), json.size());
  // The order matters: the members may be looked up only once the document is known to be an
  // object, and operator[] may be used only once HasMember has found the name.
  if (document.HasParseError() || !document.IsObject() || !document.HasMember("header") ||
      !document.HasMember("body") || !document["header"].IsObject() || !document["body"].IsObject())
    return false;
  const rapidjson::Value& header = document["header"];
  const rapidjson::Value& body = document["body"];
  if (stringMember(header, "command") != "draw") return false;
  out.tool = stringMember(header, "type");
  out.event = stringMember(body, "event");
  out.colour = stringMember(body, "color");
  const auto point = body.FindMember("point");
  // A point is exactly two integers; [10, 20] is taken, while [10.5, 20] or a third number rejects
  // the whole command.
  if (point == body.MemberEnd() || !point->value.IsArray() || point->value.Size() != 2 || !point->value[0].IsInt() ||
      !point->value[1].IsInt())
    return false;
  out.x = point->value[0].GetInt();
  out.y = point->value[1].GetInt();
  // lfb_id and width are optional: without them the command still counts, and the fields keep the
  // defaults of DrawPoint, no id and width 0.
  const auto lfb = body.FindMember("lfb_id");
  if (lfb != body.MemberEnd() && lfb->value.IsInt()) out.lfbId = lfb->value.GetInt();
  const auto width = body.FindMember("width");
  if (width != body.MemberEnd() && width->value.IsInt()) out.width = width->value.GetInt();
  return true;
}

// Strong red and blue with weak green: {200, 90, 200} passes, while white fails on its green and
// pure red on its blue.
bool isFixedMarkColour(const Rgb& colour) { return colour[0] > 190 && colour[1] < 100 && colour[2] > 190; }

int brightness(const Rgb& colour) { return (colour[0] + colour[1] + colour[2]) / 3; }

// A square, not a circle: radius 2 gives 25 points, row by row. Nothing is clipped, so a centre
// near the window's edge yields points outside it.
std::vector<WindowPoint> pointsAround(WindowPoint centre, int radius) {
  std::vector<WindowPoint> points;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) points.push_back({centre.x + dx, centre.y + dy});
  }
  return points;
}

}  // namespace

bool isPaper(const Rgb& colour) { return near(colour, {255, 255, 255}, 16); }

// The top panel's icons are drawn in dark grey; its separators and the picture seen through
// the panel are lighter.
bool isIconInk(const Rgb& colour) { return brightness(colour) < 150; }

bool isInk(const Rgb& seen, const Rgb& colour) { return near(seen, colour, 28); }

bool isSelectionOutline(const Rgb& colour) { return near(colour, {21, 126, 251}, 30); }

namespace boardPlaces {

float boardFrameWidth() { return design().getColorFrameParam(kBoardFrameTag)->size.width; }

DesignRect penPopUpButton(int radioTag) {
  const DesignRect panel = boardScreen::bottomPanel();
  const QZUIDesignParam::ColorFrameParam* popUp = design().getColorFrameParam(kPenPopUpTag);
  const DesignRect popUpRect = panel.child(popUp->position.x, popUp->position.y, popUp->size.width, popUp->size.height);
  // The button's position is relative to its menu, so the menu has to be the one that holds the
  // tag. Tag 103 picks menu 101, tag 95 picks menu 88, and a tag outside both ranges, such as 107,
  // keeps 106.
  int menuTag = 106;  // the eraser
  if (radioTag >= 102 && radioTag <= 105) menuTag = 101;
  if (radioTag >= 89 && radioTag <= 100) menuTag = 88;
  const QZUIDesignParam::RadioButtonParam* button = design().getRadioButtonParam(radioTag);
  return menuIn(popUpRect, menuTag)
      .child(button->position.x, button->position.y, button->size.width, button->size.height);
}

DesignRect toolMenuReturnButton() {
  const QZUIDesignParam::MenuParam* menu = design().getMenuParam(55);
  const QZUIDesignParam::ButtonParam* button = design().getButtonParam(57);
  return DesignRect{menu->position.x, menu->position.y, menu->size.width, menu->size.height}.child(
      button->position.x, button->position.y, button->size.width, button->size.height);
}

// Each of the two switches takes its own width and one spacing with it: a button 60 wide with
// spacing 10 moves the row by 140 design units.
float pageSwitchesWidth() {
  const float button = design().getButtonParam(kTopButtonTag)->size.width;
  return 2 * (button + design().getAlignedMenuParam(kPageMenuTag)->spacing);
}

float inputGroupWidth() {
  const QZUIDesignParam::AlignedMenuParam* menu = design().getAlignedMenuParam(kInputMenuTag);
  return menu->marginLeft + design().getButtonParam(kTopButtonTag)->size.width + menu->marginRight +
         design().getImageParam(kSeparatorTag)->size.width;
}

}  // namespace boardPlaces

ClientSetup BoardScreenFixture::boardSetup() {
  ClientSetup setup;
  setup.simulator.video.width = kStreamWidth;
  setup.simulator.video.height = kStreamHeight;
  // Tied to idrIntervalFrames below: 15 frames at 15 a second make one second between key
  // pictures, so a change to one needs the other changed too.
  setup.simulator.video.frameRate = 15;
  setup.simulator.video.bitrate = 1000000;
  // pageShown builds its canvas with this same place and stream size; with a different value here
  // it would sample the wrong pixels.
  setup.simulator.livePicture.pageNumber = boardsim::PageNumberPlace::kTopCentre;
  // As a board's encoder does: a picture that came too late to be shown is followed by a key
  // picture within a second.
  setup.simulator.livePicture.idrIntervalFrames = 15;
  return setup;
}

// A failed step returns early and leaves shape_ and board_ empty, which is why the caller has to
// stop on a fatal failure before using any reader.
void BoardScreenFixture::launchOnBoard(const ClientSetup& setup) {
  ASSERT_NO_FATAL_FAILURE(launch(setup));
  ASSERT_NO_FATAL_FAILURE(connectToBoard());
  shape_ = geometry();
  board_ = boardCanvas();
}

// Both corners are mapped to whole window pixels, and the right and bottom edges are left out, so
// an empty rectangle counts 0.
int BoardScreenFixture::countOnBoard(const qztest::Screenshot& shot, const DesignRect& rect,
                                     const std::function<bool(const Rgb&)>& test) const {
  const WindowPoint from = board().toWindow(rect.x, rect.y);
  const WindowPoint to = board().toWindow(rect.x + rect.width, rect.y + rect.height);
  int count = 0;
  for (int y = from.y; y < to.y; ++y) {
    for (int x = from.x; x < to.x; ++x) {
      if (test(at(shot, {x, y}))) ++count;
    }
  }
  return count;
}

// The move and the button press travel in one xdotool call, so the button goes down at the given
// point and not where the pointer was before.
bool BoardScreenFixture::press(WindowPoint at) {
  return client()
      .xdotool({"mousemove", "--window", std::to_string(client().window()), std::to_string(at.x), std::to_string(at.y),
                "mousedown", "1"})
      .has_value();
}

bool BoardScreenFixture::moveTo(WindowPoint at) {
  return client()
      .xdotool({"mousemove", "--window", std::to_string(client().window()), std::to_string(at.x), std::to_string(at.y)})
      .has_value();
}

bool BoardScreenFixture::release() { return client().xdotool({"mouseup", "1"}).has_value(); }

bool BoardScreenFixture::tap(const DesignRect& rect) { return click(board().centreOf(rect)); }

// The loop runs one step past the path for the release: three points give a press, two moves and a
// release, hence four times. The path needs at least one point, since the first is read
// unconditionally.
std::vector<int64_t> BoardScreenFixture::drag(const std::vector<WindowPoint>& path, std::chrono::milliseconds pause) {
  std::vector<int64_t> times;
  for (size_t i = 0; i <= path.size(); ++i) {
    // Read before the step is sent, so a delay measured from it includes the time xdotool itself
    // takes.
    times.push_back(simulator().elapsedMs());
    const bool sent = i == 0 ? press(path[0]) : i < path.size() ? moveTo(path[i]) : release();
    if (!sent) return {};
    std::this_thread::sleep_for(pause);
  }
  return times;
}

bool BoardScreenFixture::showsInk(const qztest::Screenshot& shot, WindowPoint point, const Rgb& colour) const {
  for (const WindowPoint& around : pointsAround(point, 2)) {
    if (isInk(at(shot, around), colour)) return true;
  }
  return false;
}

// The slowest of the 25 pixels decides, and one that never passes makes the answer -1. The times
// from whenPointsPass count from its start, so the start is added back: begun at 5000 with the
// last pixel clear after 120, the answer is 5120. An `untilMs` already past becomes a limit of 0,
// not a negative one.
int64_t BoardScreenFixture::inkGoneAt(WindowPoint point, const Rgb& colour, int64_t untilMs) {
  const int64_t startMs = simulator().elapsedMs();
  const std::vector<int64_t> passed =
      whenPointsPass([] {}, pointsAround(point, 2), [&colour](const Rgb& seen) { return !isInk(seen, colour); },
                     std::chrono::milliseconds(std::max<int64_t>(0, untilMs - startMs)));
  int64_t last = 0;
  for (int64_t after : passed) {
    if (after < 0) return -1;
    last = std::max(last, after);
  }
  return startMs + last;
}

// The clock is read before `action` starts, so the answer covers the time the action needs to
// bring the ink about. Unlike showsInk, this watches the single pixel at `point`, so it should lie
// well inside the line.
int64_t BoardScreenFixture::inkShownAt(WindowPoint point, const Rgb& colour, const std::function<void()>& action,
                                       std::chrono::milliseconds limit) {
  const int64_t startMs = simulator().elapsedMs();
  const std::vector<int64_t> passed = whenPointsPass(
      action, {point}, [&colour](const Rgb& seen) { return isInk(seen, colour); }, limit);
  return passed.front() < 0 ? -1 : startMs + passed.front();
}

bool BoardScreenFixture::waitForPixels(const std::string& name, const DesignRect& rect,
                                       const std::function<bool(const Rgb&)>& test, int pixels,
                                       std::chrono::milliseconds limit) {
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot(name);
        return shot && countOnBoard(*shot, rect, test) >= pixels;
      },
      limit);
}

// The inverse of toWindow: first off the window's bars and scale, then off the picture's place on
// the frame. With no bars, scale 1 and a picture 960 wide, window x 480 becomes board x 960.
// Points beside the picture are not clamped and give values outside the board.
BoardPoint BoardScreenFixture::toBoard(WindowPoint at) {
  const ShowAllMapping& canvas = board();
  const PictureOnFrame picture = pictureOnFrame();
  // A pixel stands for the design point at its top-left corner, as the view maps it.
  const double designX = (at.x - canvas.sideBar()) / canvas.scale();
  const double designY = (at.y - canvas.topBar()) / canvas.scale();
  return {(designX - picture.left) * boardsim::kBoardWidth / picture.width,
          (designY - picture.top) * boardsim::kBoardHeight / picture.height};
}

WindowSpot BoardScreenFixture::toWindow(const BoardPoint& at) {
  const ShowAllMapping& canvas = board();
  const PictureOnFrame picture = pictureOnFrame();
  return {canvas.sideBar() + (picture.left + at.x * picture.width / boardsim::kBoardWidth) * canvas.scale(),
          canvas.topBar() + (picture.top + at.y * picture.height / boardsim::kBoardHeight) * canvas.scale()};
}

// Goes through the whole event log on each call. The point is created afresh for each event, so an
// id or width from one command cannot leak into the next that has none.
std::vector<DrawPoint> BoardScreenFixture::drawPoints() {
  std::vector<DrawPoint> points;
  for (const boardsim::SimEvent& event : simulator().events()) {
    DrawPoint point;
    if (event.kind != "command" || !parseDrawPoint(event.detail, point)) continue;
    point.atMs = event.atMs;
    points.push_back(point);
  }
  return points;
}

bool BoardScreenFixture::waitForDrawPoints(size_t count, std::chrono::milliseconds limit) {
  return qztest::waitUntil([&] { return drawPoints().size() >= count; }, limit);
}

int64_t BoardScreenFixture::eventAt(const std::string& kind, const std::string& text) {
  for (const boardsim::SimEvent& event : simulator().events()) {
    if (event.kind == kind && event.detail.find(text) != std::string::npos) return event.atMs;
  }
  return -1;
}

// The search square is cut to the window and leaves out its right and bottom ends: around x 300
// with radius 60 it reads 240 to 359. A mark only partly inside pulls the mean towards the visible
// part. The parameter `near` hides the colour function of that name here.
std::optional<WindowSpot> BoardScreenFixture::fixedMark(const qztest::Screenshot& shot, WindowSpot near, int radius) {
  double sumX = 0;
  double sumY = 0;
  int count = 0;
  const int left = std::max(0, static_cast<int>(near.x) - radius);
  const int right = std::min(shape().width, static_cast<int>(near.x) + radius);
  const int top = std::max(0, static_cast<int>(near.y) - radius);
  const int bottom = std::min(shape().height, static_cast<int>(near.y) + radius);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (!isFixedMarkColour(at(shot, {x, y}))) continue;
      sumX += x;
      sumY += y;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  // Pixel (x, y) covers x to x + 1.
  return WindowSpot{sumX / count + 0.5, sumY / count + 0.5};
}

// `seen` is overwritten on each try, so after a timeout it tells about the last screenshot only,
// and is empty if that one failed or showed no mark. The mark is searched for around `expected`,
// so one farther off than the default radius counts as not seen.
bool BoardScreenFixture::waitForFixedMark(const WindowSpot& expected, std::optional<WindowSpot>& seen,
                                          std::chrono::milliseconds limit) {
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("fixed-mark");
        seen = shot ? fixedMark(*shot, expected) : std::nullopt;
        return seen && std::abs(seen->x - expected.x) <= 1 && std::abs(seen->y - expected.y) <= 1;
      },
      limit);
}

// Pan is added after the zoom and is not scaled by it. With the centre at 640, the mark at 740,
// zoom 2 and pan 10, the result is 640 + 200 + 10 = 850.
WindowSpot BoardScreenFixture::expectedFixedMark(double zoom, WindowSpot pan) {
  const WindowSpot mark =
      toWindow({boardsim::kBoardWidth * boardsim::kFixedMarkX, boardsim::kBoardHeight * boardsim::kFixedMarkY});
  const WindowSpot centre{shape().width / 2.0, shape().height / 2.0};
  return {centre.x + (mark.x - centre.x) * zoom + pan.x, centre.y + (mark.y - centre.y) * zoom + pan.y};
}

int BoardScreenFixture::pageShown(const qztest::Screenshot& shot) {
  const boardsim::BoardCanvas canvas(kStreamWidth, kStreamHeight, boardsim::PageNumberPlace::kTopCentre);
  const int cell = canvas.pageNumberCell();
  int left;
  int top;
  canvas.pageNumberOrigin(1, left, top);
  const double toWindowScale = shape().width / static_cast<double>(kStreamWidth);
  // The cells' middles, dark where the figure is inked (seen through the panel's white).
  uint16_t cells = 0;
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 3; ++column) {
      const WindowPoint point{static_cast<int>((left + column * cell + cell / 2.0) * toWindowScale),
                              static_cast<int>((top + row * cell + cell / 2.0) * toWindowScale)};
      // Cells are packed row by row, the first ending up as the highest of 15 bits; this order has
      // to agree with digitGlyph. A top row of dark, light, dark starts the number with 101.
      cells = static_cast<uint16_t>(cells << 1 | (brightness(at(shot, point)) < 232 ? 1 : 0));
    }
  }
  // All 15 cells have to match, so one misread cell means no digit. Only 1 to 9 are tried, and 0
  // is left free to mean that none was legible.
  for (int digit = 1; digit <= 9; ++digit) {
    if (boardsim::digitGlyph(digit) == cells) return digit;
  }
  return 0;
}

bool BoardScreenFixture::waitForPageShown(int page, std::chrono::milliseconds limit) {
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("page-" + std::to_string(page));
        return shot && pageShown(*shot) == page;
      },
      limit);
}

int BoardScreenFixture::topRowLeftEnd(const qztest::Screenshot& shot) {
  const ShowAllMapping& canvas = board();
  const DesignRect row = boardScreen::addPageButton();
  const QZUIDesignParam::ColorFrameParam* frame = design().getColorFrameParam(kBoardFrameTag);
  const WindowPoint from = canvas.toWindow(frame->size.width / 2, row.y);
  const WindowPoint to = canvas.toWindow(frame->size.width, row.y + row.height);
  // Columns form the outer loop so that the first dark pixel found is the leftmost one; going row
  // by row would find the topmost instead.
  for (int x = from.x; x < to.x; ++x) {
    for (int y = from.y; y < to.y; ++y) {
      if (isIconInk(at(shot, {x, y}))) return x;
    }
  }
  return -1;
}

// Only the middle three quarters of the width are examined, and nine tenths of them have to be
// grey, so a few covered pixels do not hide the line. In a window 1280 wide, that is columns 160
// to 1119 and at least 864 grey pixels.
int BoardScreenFixture::panelLineRow(const qztest::Screenshot& shot, int top, int bottom) const {
  const int left = shape().width / 8;
  const int right = shape().width - left;
  for (int y = std::max(0, top); y < std::min(bottom, shape().height); ++y) {
    int line = 0;
    for (int x = left; x < right; ++x) {
      if (near(at(shot, {x, y}), {204, 204, 204}, 12)) ++line;
    }
    if (line * 10 >= (right - left) * 9) return y;
  }
  return -1;
}

BoardScreenFixture::Chevron BoardScreenFixture::toolButtonChevron(const qztest::Screenshot& shot) const {
  // The glyph's tip on the card's middle column: 76 units from the card's top pointing down, 52
  // pointing up, of 128.
  const DesignRect button = boardScreen::toolMenuButton();
  // Looks for dark pixels in a small square around the tip, scaled from the 128-unit glyph to the
  // button: on a button 64 high, tip 76 lies 38 below the top and the square reaches 3 to each
  // side.
  const auto inkAt = [&](float tipY) {
    const float half = button.height * 6 / 128;
    return countOnBoard(shot,
                        {button.centreX() - half, button.y + button.height * tipY / 128 - half, 2 * half, 2 * half},
                        isIconInk) > 0;
  };
  const bool low = inkAt(76);
  const bool high = inkAt(52);
  // Ink at both places or at neither does not settle the direction.
  if (low == high) return kChevronNone;
  return low ? kChevronDown : kChevronUp;
}

// `from` is a window pixel read by topRowLeftEnd before the change, while the shift is in design
// units and has to be scaled: from 800, a shift of 70 at scale 0.5 expects 835 and accepts 834 to
// 836. The expected place can be fractional although the end read is a whole pixel, hence the
// margin of 1.5.
bool BoardScreenFixture::waitForTopRowLeftEnd(int from, float designShift, std::chrono::milliseconds limit) {
  const double expected = from + designShift * board().scale();
  return qztest::waitUntil(
      [&] {
        std::optional<qztest::Screenshot> shot = screenshot("top-row");
        return shot && std::abs(topRowLeftEnd(*shot) - expected) <= 1.5;
      },
      limit);
}

}  // namespace qze2e
