/*
 * Hands out the design records and adapts them once to the screen. The first getInstance builds
 * the tables, reads the screen size from QZUIScreenMetrics and, for a wide screen, edits records
 * and the three global layout values in place. From then on the getters only read, all through one
 * lookUp. The metrics must therefore be ready before the first call, and a later change of screen
 * does not alter the tables.
 */
#include "Classes/Common/QZUIDesignParam.h"

#include "Classes/Common/QZUIScreenMetrics.h"
#include "client/QZLogger.h"

namespace qz_client_ui {

// These three hold the normal form and are not const because applyWideScreenLayout overwrites
// them.
float QZUI_BOARD_NODE_OFFSET_Y = 12.0f;
int QZUI_MIN_WINDOW_WIDTH = 800;
int QZUI_MIN_WINDOW_HEIGHT = 600;

namespace {

QZUIDesignParam* instance = nullptr;

// Single precision on purpose: 1065 / 1500 gives 0.70999998, which counts as wide.
bool isWideScreen(int width, int height) {
  // An unknown or empty screen size keeps the normal layout and never reaches the division.
  if (width <= 0 || height <= 0) return false;
  const float ratio = static_cast<float>(height) / static_cast<float>(width);
  // A 1920 x 1080 screen gives 0.5625 and is wide; 2048 x 1536 gives 0.75 and is not.
  return static_cast<double>(ratio) < 0.71;
}

// The pointer leads into the map itself. std::map does not move its nodes, so it stays valid as
// long as the record is not erased. The logged line number is the same for every getter, so the
// getter's name is what tells the callers apart.
template <class Record>
const Record* lookUp(const std::map<int, Record>& table, int tag, const char* getter) {
  const auto found = table.find(tag);
  if (found != table.end()) return &found->second;
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, getter, __LINE__, "[QZUI] ERROR %s :: tag = %d", getter, tag);
  return nullptr;
}

}  // namespace

QZUIDesignParam* QZUIDesignParam::getInstance() {
  if (instance) return instance;
  instance = new QZUIDesignParam();
  QZUIScreenMetrics* screen = QZUIScreenMetrics::getInstance();
  if (isWideScreen(screen->getScreenWidth(), screen->getScreenHeight())) instance->applyWideScreenLayout();
  return instance;
}

// Defines one getter per table; #getter joins the neighbouring literal, so the log line carries
// the qualified method name.
#define QZUI_DESIGN_GETTER(Record, getter, table)                         \
  const QZUIDesignParam::Record* QZUIDesignParam::getter(int tag) const { \
    return lookUp(table, tag, "qz_client_ui::QZUIDesignParam::" #getter); \
  }

QZUI_DESIGN_GETTER(MenuParam, getMenuParam, menus_)
QZUI_DESIGN_GETTER(AlignedMenuParam, getAlignedMenuParam, alignedMenus_)
QZUI_DESIGN_GETTER(ListLayerParam, getListLayerParam, listLayers_)
QZUI_DESIGN_GETTER(ButtonParam, getButtonParam, buttons_)
QZUI_DESIGN_GETTER(LabelButtonParam, getLabelButtonParam, labelButtons_)
QZUI_DESIGN_GETTER(RadioButtonParam, getRadioButtonParam, radioButtons_)
QZUI_DESIGN_GETTER(EditBoxParam, getEditBoxParam, editBoxes_)
QZUI_DESIGN_GETTER(ImageParam, getImageParam, images_)
QZUI_DESIGN_GETTER(LabelParam, getLabelParam, labels_)
QZUI_DESIGN_GETTER(ColorFrameParam, getColorFrameParam, colorFrames_)
QZUI_DESIGN_GETTER(ColorSlideFrameParam, getColorSlideFrameParam, slideFrames_)
QZUI_DESIGN_GETTER(ModalDialogParam, getModalDialogParam, modalDialogs_)
QZUI_DESIGN_GETTER(ModalLayerOneButtonParam, getModalLayerOneButtonParam, oneButtonLayers_)
QZUI_DESIGN_GETTER(ModalLayerTwoButtonParam, getModalLayerTwoButtonParam, twoButtonLayers_)
QZUI_DESIGN_GETTER(LabelWithTextParam, getLabelWithTextParam, labelsWithText_)
QZUI_DESIGN_GETTER(ModalLayerIndicatorParam, getModalLayerIndicatorParam, indicators_)
QZUI_DESIGN_GETTER(ListViewParam, getListViewParam, listViews_)

#undef QZUI_DESIGN_GETTER

const QZUIDesignParam::CopyrightCommonParam* QZUIDesignParam::getCopyrightCommonParam() const {
  return lookUp(copyrightCommons_, kCopyrightCommonTag, "qz_client_ui::QZUIDesignParam::getCopyrightCommonParam");
}

const QZUIDesignParam::CheckBoxParam* QZUIDesignParam::getCheckBoxParam() const {
  return lookUp(checkBoxes_, kCheckBoxTag, "qz_client_ui::QZUIDesignParam::getCheckBoxParam");
}

// Uses at() throughout: a tag missing from its table throws std::out_of_range, where operator[]
// would quietly add an empty record.
void QZUIDesignParam::applyWideScreenLayout() {
  constexpr float kWideCanvas = 2730.0f;
  QZUI_BOARD_NODE_OFFSET_Y = 0.0f;
  QZUI_MIN_WINDOW_WIDTH = 800;
  QZUI_MIN_WINDOW_HEIGHT = 450;

  for (int tag : {53, 54, 71, 79, 125, 139}) colorFrames_.at(tag).size.width = kWideCanvas;
  // The two halves of the top menu meet in the middle of the wide canvas: 2730 / 2 = 1365.
  listLayers_.at(76).size.width = 1365.0f;
  listLayers_.at(77).position.x = 1365.0f;
  listLayers_.at(77).size.width = 1365.0f;
  for (int tag : {58, 78}) {
    slideFrames_.at(tag).color.a = 0xCC;
    slideFrames_.at(tag).size.width = kWideCanvas;
  }
  // Right-hand controls move by 2730 - 2048 = 682. This menu goes from 1921 to 2603 and, being 127
  // wide, still ends exactly at the right edge.
  menus_.at(55).position.x = 2603.0f;
  menus_.at(59).size.width = kWideCanvas;
  menus_.at(108).position.x = 2387.0f;
  // The board's dialogs centred on the wide frame, the open-file confirmation among them, so
  // that its dim covers the whole board screen.
  for (int tag : {116, 122, 138}) menus_.at(tag).position.x = 925.0f;
  for (int tag : {48, 111, 130}) oneButtonLayers_.at(tag).size.width = kWideCanvas;
  twoButtonLayers_.at(118).size.width = kWideCanvas;
  for (int tag : {45, 126}) indicators_.at(tag).size.width = kWideCanvas;
  radioButtons_.at(83).position.x = 2132.0f;
  // Spinner, box and caption have separate positions in the full frame, so each moves by 341 to
  // stay aligned: 924 to 1265, 814 to 1155, 1024 to 1365.
  images_.at(127).position.x = 1265.0f;
  images_.at(128).position.x = 1155.0f;
  labels_.at(129).position.x = 1365.0f;
  // These frames belong to the button rows 116, 122 and 138 moved above. Both start at 584 and
  // must shift alike, to 584 + 341 = 925, or the buttons would no longer sit under their frames.
  for (int tag : {112, 119, 131}) modalDialogs_.at(tag).position.x = 925.0f;
}

}  // namespace qz_client_ui
