#include "tests/e2e/ClientScreens.h"

#include <algorithm>

#include "Classes/Common/QZUIDesignParam.h"

namespace qze2e {

namespace {

using qz_client_ui::QZUIDesignParam;

const QZUIDesignParam& design() { return *QZUIDesignParam::getInstance(); }

DesignRect frame(int tag) {
  const QZUIDesignParam::ColorFrameParam* record = design().getColorFrameParam(tag);
  return {record->position.x, record->position.y, record->size.width, record->size.height};
}

DesignRect menu(int tag) {
  const QZUIDesignParam::MenuParam* record = design().getMenuParam(tag);
  return {record->position.x, record->position.y, record->size.width, record->size.height};
}

DesignRect editBoxIn(const DesignRect& parent, int tag) {
  const QZUIDesignParam::EditBoxParam* record = design().getEditBoxParam(tag);
  return parent.child(record->position.x, record->position.y, record->size.width, record->size.height);
}

DesignRect shown(int slideTag) {
  const QZUIDesignParam::ColorSlideFrameParam* record = design().getColorSlideFrameParam(slideTag);
  return {record->shownPosition.x, record->shownPosition.y, record->size.width, record->size.height};
}

// A label's text strip: the label's centre measured from its parent's bottom edge, the width it may
// take (its font's maximum width, else `width`), and twice its font's height a line.
DesignRect labelStrip(const DesignRect& parent, const QZUIDesignParam::Vec2& centre,
                      const QZUIDesignParam::FontParam& font, float width, int lines = 1) {
  const float stripWidth = font.maxWidth > 0 ? std::min(font.maxWidth, width) : width;
  const float height = 2 * font.fontSize * static_cast<float>(lines);
  return parent.child(centre.x - stripWidth / 2, parent.height - centre.y - height / 2, stripWidth, height);
}

constexpr int kConnectBackgroundTag = 1;

}  // namespace

namespace connectScreen {

// The address layer (frame 4) holds its field (edit box 7) and the clear button's menu (9, button 8).
DesignRect addressField() { return editBoxIn(frame(4), 7); }

DesignRect clearButton() {
  const DesignRect clearMenu = menu(9);
  const QZUIDesignParam::ButtonParam* button = design().getButtonParam(8);
  return frame(4)
      .child(clearMenu.x, clearMenu.y, clearMenu.width, clearMenu.height)
      .child(button->position.x, button->position.y, button->size.width, button->size.height);
}

DesignRect passcodeField() { return editBoxIn(frame(10), 12); }

DesignRect connectButton() {
  const QZUIDesignParam::LabelButtonParam* button = design().getLabelButtonParam(16);
  return menu(17).child(button->position.x, button->position.y, button->size.width, button->size.height);
}

// The list (196) sits in the history frame (195) under a spacer (201); rows (197) follow.
DesignRect historyRow(int index) {
  const DesignRect list =
      frame(195).child(design().getListViewParam(196)->position.x, design().getListViewParam(196)->position.y, 0, 0);
  const DesignRect spacer = frame(201);
  const DesignRect row = frame(197);
  return list.child(0, spacer.height + row.height * static_cast<float>(index), row.width, row.height);
}

// The spinner (image 46) turns about its position, the centre of its box (image 47).
DesignRect spinner() {
  const QZUIDesignParam::ImageParam* box = design().getImageParam(47);
  return {box->position.x, box->position.y, box->size.width, box->size.height};
}

float statusLineX() { return design().getLabelParam(19)->position.x; }

float statusLineYFromBottom() { return design().getLabelParam(19)->position.y; }

DesignRect infoButton() {
  const QZUIDesignParam::ButtonParam* button = design().getButtonParam(28);
  return menu(27).child(button->position.x, button->position.y, button->size.width, button->size.height);
}

DesignRect statusLine() {
  const QZUIDesignParam::LabelParam* label = design().getLabelParam(19);
  const DesignRect canvas = frame(kConnectBackgroundTag);
  return labelStrip(canvas, label->position, label->font, canvas.width);
}

DesignRect networkNotice() { return shown(24); }

DesignRect networkNoticeText() {
  const QZUIDesignParam::LabelParam* label = design().getLabelParam(25);
  const DesignRect notice = networkNotice();
  return labelStrip(notice, label->position, label->font, notice.width);
}

}  // namespace connectScreen

namespace boardScreen {

namespace {

constexpr int kTopPanelTag = 58;
constexpr int kBottomPanelTag = 78;
constexpr int kLeftListTag = 76;
constexpr int kRightListTag = 77;
constexpr int kLogoutMenuTag = 75;
constexpr int kPageMenuTag = 72;
constexpr int kInputMenuTag = 73;
constexpr int kUploadMenuTag = 74;
constexpr int kSeparatorTag = 63;
constexpr int kButtonTag = 60;  // every top button has this size

DesignRect listIn(const DesignRect& panel, int listTag) {
  const QZUIDesignParam::ListLayerParam* record = design().getListLayerParam(listTag);
  return panel.child(record->position.x, record->position.y, record->size.width, record->size.height);
}

float buttonWidth() { return design().getButtonParam(kButtonTag)->size.width; }
float buttonHeight() { return design().getButtonParam(kButtonTag)->size.height; }

// An aligned row of `buttons` top buttons: its margins, the buttons and the spaces between.
float groupWidth(int menuTag, int buttons) {
  const QZUIDesignParam::AlignedMenuParam* record = design().getAlignedMenuParam(menuTag);
  return record->marginLeft + record->marginRight + buttonWidth() * static_cast<float>(buttons) +
         record->spacing * static_cast<float>(buttons - 1);
}

// Button `index` (0 leftmost) of a group whose left edge is at `left` in `list`.
DesignRect groupButton(const DesignRect& list, float left, int menuTag, int index) {
  const QZUIDesignParam::AlignedMenuParam* record = design().getAlignedMenuParam(menuTag);
  const float x = left + record->marginLeft + (buttonWidth() + record->spacing) * static_cast<float>(index);
  return list.child(x - list.x, record->marginTop, buttonWidth(), buttonHeight());
}

DesignRect rightList() { return listIn(topPanel(), kRightListTag); }

float separatorWidth() { return design().getImageParam(kSeparatorTag)->size.width; }

// The right list lays its groups from its right edge: pages, separator, input, separator, uploads.
float pageGroupLeft() { return rightList().x + rightList().width - groupWidth(kPageMenuTag, 3); }
float inputGroupLeft() { return pageGroupLeft() - separatorWidth() - groupWidth(kInputMenuTag, 1); }
float uploadGroupLeft() { return inputGroupLeft() - separatorWidth() - groupWidth(kUploadMenuTag, 2); }

}  // namespace

DesignRect topPanel() { return shown(kTopPanelTag); }

DesignRect bottomPanel() { return shown(kBottomPanelTag); }

DesignRect betweenPanels() {
  const DesignRect top = topPanel();
  const DesignRect bottom = bottomPanel();
  return {0, top.y + top.height, top.width, bottom.y - (top.y + top.height)};
}

DesignRect logoutButton() {
  const DesignRect list = listIn(topPanel(), kLeftListTag);
  return groupButton(list, list.x, kLogoutMenuTag, 0);
}

DesignRect previousPageButton() { return groupButton(rightList(), pageGroupLeft(), kPageMenuTag, 0); }

DesignRect nextPageButton() { return groupButton(rightList(), pageGroupLeft(), kPageMenuTag, 1); }

DesignRect addPageButton() { return groupButton(rightList(), pageGroupLeft(), kPageMenuTag, 2); }

DesignRect inputSwitchButton() { return groupButton(rightList(), inputGroupLeft(), kInputMenuTag, 0); }

DesignRect imageUploadButton() { return groupButton(rightList(), uploadGroupLeft(), kUploadMenuTag, 0); }

DesignRect documentUploadButton() { return groupButton(rightList(), uploadGroupLeft(), kUploadMenuTag, 1); }

// The tools (menu 80) and the zoom buttons (menu 108) lie in the bottom panel.
DesignRect toolButton(int radioTag) {
  const DesignRect tools = bottomPanel().child(menu(80).x, menu(80).y, menu(80).width, menu(80).height);
  const QZUIDesignParam::RadioButtonParam* record = design().getRadioButtonParam(radioTag);
  return tools.child(record->position.x, record->position.y, record->size.width, record->size.height);
}

DesignRect zoomButton(int buttonTag) {
  const DesignRect zoom = bottomPanel().child(menu(108).x, menu(108).y, menu(108).width, menu(108).height);
  const QZUIDesignParam::ButtonParam* record = design().getButtonParam(buttonTag);
  return zoom.child(record->position.x, record->position.y, record->size.width, record->size.height);
}

// The tool menu (55) is placed on the screen, not in a panel.
DesignRect toolMenuButton() {
  const QZUIDesignParam::ButtonParam* record = design().getButtonParam(56);
  return menu(55).child(record->position.x, record->position.y, record->size.width, record->size.height);
}

// The delay dialog's layer (111) spans the board frame: its face (112) and the menu (116) with
// the button (117) are placed on the frame.
DesignRect delayDialog() {
  const QZUIDesignParam::ModalDialogParam* record = design().getModalDialogParam(112);
  return {record->position.x, record->position.y, record->size.width, record->size.height};
}

DesignRect delayDialogButton() {
  const QZUIDesignParam::LabelButtonParam* button = design().getLabelButtonParam(117);
  return menu(116).child(button->position.x, button->position.y, button->size.width, button->size.height);
}

}  // namespace boardScreen

namespace twoButtonDialog {

namespace {

const QZUIDesignParam::ModalLayerTwoButtonParam& layer(int layerTag) {
  return *design().getModalLayerTwoButtonParam(layerTag);
}

DesignRect layerRect(int layerTag) {
  return {layer(layerTag).position.x, layer(layerTag).position.y, layer(layerTag).size.width,
          layer(layerTag).size.height};
}

DesignRect button(int layerTag, int buttonTag) {
  const DesignRect buttons = menu(layer(layerTag).menuTag);
  const QZUIDesignParam::LabelButtonParam* record = design().getLabelButtonParam(buttonTag);
  return layerRect(layerTag)
      .child(buttons.x, buttons.y, buttons.width, buttons.height)
      .child(record->position.x, record->position.y, record->size.width, record->size.height);
}

}  // namespace

DesignRect face(int layerTag) {
  const QZUIDesignParam::ModalDialogParam* dialog = design().getModalDialogParam(layer(layerTag).dialogTag);
  return layerRect(layerTag).child(dialog->position.x, dialog->position.y, dialog->size.width, dialog->size.height);
}

DesignRect leftButton(int layerTag) { return button(layerTag, layer(layerTag).leftButtonTag); }

DesignRect rightButton(int layerTag) { return button(layerTag, layer(layerTag).rightButtonTag); }

DesignRect titleText(int layerTag) {
  const DesignRect dialog = face(layerTag);
  const QZUIDesignParam::ModalDialogParam* record = design().getModalDialogParam(layer(layerTag).dialogTag);
  const QZUIDesignParam::LabelParam* title = design().getLabelParam(record->titleLabelTag);
  // A title in a fixed box may take two lines of it.
  const bool boxed = title->dimensions.width > 0;
  return labelStrip(dialog, title->position, title->font, boxed ? title->dimensions.width : dialog.width,
                    boxed ? 2 : 1);
}

}  // namespace twoButtonDialog

namespace settingsScreen {

namespace {

constexpr int kLayerTag = 140;      // placed with its top edge at the canvas top
constexpr int kRowTag = 182;        // every row of the list
constexpr int kSeparatorTag = 186;  // between the rows
constexpr int kListTag = 183;

DesignRect list() {
  const QZUIDesignParam::ListViewParam* record = design().getListViewParam(kListTag);
  return {record->position.x, record->position.y, record->size.width, record->size.height};
}

// Row `index` of the list, each row followed by a separator.
DesignRect row(int index) {
  const DesignRect rowFrame = frame(kRowTag);
  const float pitch = rowFrame.height + frame(kSeparatorTag).height;
  return list().child(0, pitch * static_cast<float>(index), rowFrame.width, rowFrame.height);
}

}  // namespace

DesignRect titleBar() {
  const DesignRect bar = frame(141);
  return {0, 0, bar.width, bar.height};
}

DesignRect backButton() {
  const QZUIDesignParam::ButtonParam* button = design().getButtonParam(191);
  const DesignRect backMenu = menu(192);
  return DesignRect{0, 0, frame(kLayerTag).width, 0}
      .child(backMenu.x, backMenu.y, backMenu.width, backMenu.height)
      .child(button->position.x, button->position.y, button->size.width, button->size.height);
}

DesignRect uploadQualityBox() {
  const QZUIDesignParam::CheckBoxParam* box = design().getCheckBoxParam();
  const QZUIDesignParam::ListViewParam* inner = design().getListViewParam(193);
  return row(0)
      .child(inner->position.x, inner->position.y, inner->size.width, inner->size.height)
      .child(box->position.x, box->position.y, box->size.width, box->size.height);
}

DesignRect versionText() {
  const QZUIDesignParam::LabelWithTextParam* label = design().getLabelWithTextParam(147);
  // Room for a version number, clear of the row's caption.
  return labelStrip(row(1), label->position, label->font, 6 * label->font.fontSize);
}

DesignRect afterVersionRow() { return row(2); }

}  // namespace settingsScreen
}  // namespace qze2e
