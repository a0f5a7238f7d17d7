// Where the client's screens put what the end-to-end flows click and probe, from the design
// tables as the screens nest their widgets: rectangles on the screen's own canvas (the connect
// screen's 2048 x 1536, the board frame on the board screen), y downward from the canvas top.
// Call after ClientFixture::launch, which makes the tables in the form of the test's screen.
// Main (test) thread only.
#pragma once

#include "tests/e2e/ShowAllMapping.h"

namespace qze2e {
namespace connectScreen {

DesignRect addressField();   // the address text, left of its clear button
DesignRect clearButton();    // the address field's clear button
DesignRect passcodeField();  // the passcode text
DesignRect connectButton();
DesignRect historyRow(int index);  // the address history's rows, 0 first, while the list is open
DesignRect spinner();              // the connecting indicator's spinner
// The status line's centre (one place for every status text), as labels are given: y upward
// from the canvas bottom.
float statusLineX();
float statusLineYFromBottom();

DesignRect infoButton();
// The strip where the status labels (19 to 23, one place) show their text.
DesignRect statusLine();
// The sliding notice for no network or too little disk space, slid in, and the strip of its text.
DesignRect networkNotice();
DesignRect networkNoticeText();

}  // namespace connectScreen

// The board screen, on the board frame's canvas (2730 x 1536 wide, 2048 x 1536 normal), with its
// panels shown.
namespace boardScreen {

// The top panel: logout on the left; from the right edge the page group (previous, next, add),
// the input switch, the upload group (picture, document; the camera is not offered here).
DesignRect logoutButton();
DesignRect previousPageButton();
DesignRect nextPageButton();
DesignRect addPageButton();
DesignRect inputSwitchButton();
DesignRect imageUploadButton();
DesignRect documentUploadButton();
// The panels' rectangles, and the picture's part of the screen between them.
DesignRect topPanel();
DesignRect bottomPanel();
DesignRect betweenPanels();
// The bottom panel's tools and zoom buttons (design tags of their radio buttons / buttons:
// pen 82, marker 81, move 83; zoom in 109, zoom out 110) and the tool menu's button (55/56).
DesignRect toolButton(int radioTag);
DesignRect zoomButton(int buttonTag);
DesignRect toolMenuButton();
// The video-delay dialog: its face (title and message) and its one button below it.
DesignRect delayDialog();
DesignRect delayDialogButton();

}  // namespace boardScreen

// A two-button dialog (design tag of its modal layer: 29 client update, 37 version warning) on the
// canvas of the screen that shows it.
namespace twoButtonDialog {

DesignRect face(int layerTag);
DesignRect leftButton(int layerTag);
DesignRect rightButton(int layerTag);
// The strip of the dialog's title label.
DesignRect titleText(int layerTag);

}  // namespace twoButtonDialog

// The settings screen, on the connect screen's canvas, its list scrolled to the top.
namespace settingsScreen {

DesignRect titleBar();
DesignRect backButton();
DesignRect uploadQualityBox();  // the upload-quality row's check box
DesignRect versionText();       // the version row's number
// Where the list's next row would lie after the version row and its separator (the licence row
// on a platform that offers licence display).
DesignRect afterVersionRow();

}  // namespace settingsScreen
}  // namespace qze2e
