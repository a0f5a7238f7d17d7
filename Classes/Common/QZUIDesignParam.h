// QZUIDesignParam: the design tables. Every widget of every screen takes its geometry,
// images, fonts, colours and text id from one record, found by its design tag in one of
// nineteen tables; the tag is also the widget's node tag. The first getInstance adapts the
// tables once to wide screens. Main thread only; records stay valid until exit.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace qz_client_ui {

// Layout values outside the tables. Callers obtain QZUIDesignParam::getInstance() first, so
// the wide-screen form has been applied before they read them.
extern float QZUI_BOARD_NODE_OFFSET_Y;
extern int QZUI_MIN_WINDOW_WIDTH;
extern int QZUI_MIN_WINDOW_HEIGHT;

class QZUIDesignParam {
 public:
  // Design units. Rectangles: top-left corner from the parent's top-left, y downward.
  // Labels: centre from the parent's bottom-left, y upward.
  struct Vec2 {
    float x;
    float y;
  };
  struct Size {
    float width;
    float height;
  };
  struct Color {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
  };
  struct FontParam {
    std::string fontName;
    float fontSize;
    Color color;
    // Above 0: the font shrinks one point at a time until the text fits this width.
    float maxWidth;
  };

  struct MenuParam {
    Vec2 position;
    Size size;
  };
  struct AlignedMenuParam {
    Vec2 position;
    Size size;
    float marginTop;
    float marginBottom;
    float marginLeft;
    float marginRight;
    float spacing;
    int alignment;
  };
  struct ListLayerParam {
    Color color;
    Vec2 position;
    Size size;
    // 0 nodes from the left edge, 1 from the right edge.
    int alignment;
  };
  struct ButtonParam {
    std::string normalImage;
    std::string disabledImage;
    std::string selectedImage;
    Vec2 position;
    Size size;
  };
  struct LabelButtonParam {
    int textId;
    std::string normalImage;
    std::string disabledImage;
    std::string selectedImage;
    FontParam enabledFont;
    FontParam disabledFont;
    Vec2 position;
    Size size;
    // 1 labels centred, 0 left-aligned.
    int centered;
  };
  struct RadioButtonParam {
    std::string selectedImage;
    std::string normalImage;
    Vec2 position;
    Size size;
  };
  struct EditBoxParam {
    std::string frameImage;
    std::string reservedImage;
    // The native text window's character limit.
    uint16_t textLimit;
    uint16_t reservedLimit;
    FontParam placeholderFont;
    int placeholderTextId;
    FontParam textFont;
    Vec2 position;
    Size size;
    int reserved;
  };
  struct ImageParam {
    std::string fileName;
    Vec2 position;
    Size size;
  };
  struct LabelParam {
    int textId;
    Vec2 position;
    FontParam font;
    // 0 x 0: no fixed box; a width makes the text wrap.
    Size dimensions;
  };
  struct ColorFrameParam {
    Color color;
    Vec2 position;
    Size size;
  };
  struct ColorSlideFrameParam {
    Color color;
    Vec2 shownPosition;
    Vec2 hiddenPosition;
    Size size;
    // Seconds per slide.
    float duration;
  };
  struct ModalDialogParam {
    Vec2 position;
    Size size;
    std::string backgroundImage;
    int titleLabelTag;
    int messageLabelTag;
  };
  struct ModalLayerOneButtonParam {
    Vec2 position;
    Size size;
    Color color;
    int dialogTag;
    int buttonTag;
    int menuTag;
  };
  struct ModalLayerTwoButtonParam {
    Vec2 position;
    Size size;
    Color color;
    int dialogTag;
    int leftButtonTag;
    int rightButtonTag;
    int menuTag;
  };
  struct LabelWithTextParam {
    std::string text;
    Vec2 position;
    FontParam font;
    float reserved1;
    float reserved2;
  };
  struct CopyrightCommonParam {
    std::string title;
    Color backgroundColor;
    Color highlightColor;
    FontParam font1;
    FontParam font2;
    FontParam font3;
    FontParam font4;
    float textWidth;
    float textHeight;
    float textInsetX;
    float reserved;
  };
  struct ModalLayerIndicatorParam {
    Vec2 position;
    Size size;
    Color color;
    int spinnerImageTag;
    int backgroundImageTag;
    int labelTag;
  };
  struct ListViewParam {
    Vec2 position;
    Size size;
  };
  struct CheckBoxParam {
    std::string background;
    std::string backgroundSelected;
    std::string cross;
    std::string backgroundDisabled;
    std::string crossDisabled;
    Vec2 position;
    Size size;
  };

  // A record that refers to another tag names this one for "no element"; no table holds it.
  static constexpr int kNoElement = 202;
  static constexpr int kCopyrightCommonTag = 156;
  static constexpr int kCheckBoxTag = 185;

  // Creates the tables on first use and, when the primary screen's height / width is below
  // 0.71, switches them to the wide-screen form. Never destroyed.
  static QZUIDesignParam* getInstance();

  // The record of `tag`, or null after the line "[QZUI] ERROR <getter> :: tag = <tag>".
  const MenuParam* getMenuParam(int tag) const;
  const AlignedMenuParam* getAlignedMenuParam(int tag) const;
  const ListLayerParam* getListLayerParam(int tag) const;
  const ButtonParam* getButtonParam(int tag) const;
  const LabelButtonParam* getLabelButtonParam(int tag) const;
  const RadioButtonParam* getRadioButtonParam(int tag) const;
  const EditBoxParam* getEditBoxParam(int tag) const;
  const ImageParam* getImageParam(int tag) const;
  const LabelParam* getLabelParam(int tag) const;
  const ColorFrameParam* getColorFrameParam(int tag) const;
  const ColorSlideFrameParam* getColorSlideFrameParam(int tag) const;
  const ModalDialogParam* getModalDialogParam(int tag) const;
  const ModalLayerOneButtonParam* getModalLayerOneButtonParam(int tag) const;
  const ModalLayerTwoButtonParam* getModalLayerTwoButtonParam(int tag) const;
  const LabelWithTextParam* getLabelWithTextParam(int tag) const;
  const ModalLayerIndicatorParam* getModalLayerIndicatorParam(int tag) const;
  const ListViewParam* getListViewParam(int tag) const;
  const CopyrightCommonParam* getCopyrightCommonParam() const;
  const CheckBoxParam* getCheckBoxParam() const;

 protected:
  // The tables in their normal form.
  QZUIDesignParam();
  QZUIDesignParam(const QZUIDesignParam&) = delete;
  QZUIDesignParam& operator=(const QZUIDesignParam&) = delete;

  // The board canvas becomes 2730 x 1536: right-hand controls move right by 682, centred
  // ones by 341. Also sets the wide layout values.
  void applyWideScreenLayout();

 private:
  // One block per screen, in the order the screen builds its widgets.
  void addConnectScreen();
  void addInputs();
  void addConnectDialogs();
  void addSettingsScreen();
  void addLicenceScreens();
  void addBoardScreen();
  void addTopMenu();
  void addBottomMenu();
  void addBoardDialogs();

  std::map<int, LabelParam> labels_;
  std::map<int, ColorFrameParam> colorFrames_;
  std::map<int, LabelWithTextParam> labelsWithText_;
  std::map<int, ImageParam> images_;
  std::map<int, EditBoxParam> editBoxes_;
  std::map<int, LabelButtonParam> labelButtons_;
  std::map<int, ButtonParam> buttons_;
  std::map<int, AlignedMenuParam> alignedMenus_;
  std::map<int, ModalDialogParam> modalDialogs_;
  std::map<int, ModalLayerTwoButtonParam> twoButtonLayers_;
  std::map<int, ListViewParam> listViews_;
  std::map<int, CheckBoxParam> checkBoxes_;
  std::map<int, ListLayerParam> listLayers_;
  std::map<int, RadioButtonParam> radioButtons_;
  std::map<int, ColorSlideFrameParam> slideFrames_;
  std::map<int, MenuParam> menus_;
  std::map<int, ModalLayerOneButtonParam> oneButtonLayers_;
  std::map<int, ModalLayerIndicatorParam> indicators_;
  std::map<int, CopyrightCommonParam> copyrightCommons_;
};

}  // namespace qz_client_ui
