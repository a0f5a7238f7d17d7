// The window messages, notification codes and parameter packing the Windows integration
// handles, named and valued as that integration knows them, so its code reads the same on
// this platform. Window handles are opaque pointers issued by the window-services layer.
// Plain values and inline helpers: usable from any thread.
#pragma once

#include <cstdint>

struct QZWinWindowHandle;
using HWND = QZWinWindowHandle*;
using UINT = unsigned int;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct POINT {
  long x;
  long y;
};

struct RECT {
  long left;
  long top;
  long right;
  long bottom;
};

// The answer to WM_GETMINMAXINFO; sizes are window sizes (frame included).
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// Main window messages.
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_GESTURE = 0x0119;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_SIZING = 0x0214;
constexpr UINT WM_CAPTURECHANGED = 0x0215;

// WM_SIZE kinds (WPARAM).
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// WM_SIZING edge (WPARAM): the frame's bottom-right corner, the edge a window manager drags.
constexpr WPARAM WMSZ_BOTTOMRIGHT = 8;

// Mouse button state (WPARAM of the mouse messages).
constexpr WPARAM MK_LBUTTON = 0x0001;

// Virtual keys.
constexpr WPARAM VK_TAB = 0x09;
constexpr WPARAM VK_RETURN = 0x0D;

// Edit control notifications (high word of WM_COMMAND's WPARAM).
constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;

inline constexpr unsigned LOWORD(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
inline constexpr unsigned HIWORD(std::uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }
inline constexpr WPARAM MAKEWPARAM(unsigned low, unsigned high) {
  return static_cast<WPARAM>((low & 0xFFFF) | ((high & 0xFFFF) << 16));
}
// Two 16-bit values; coordinates are signed and read back with GET_X_LPARAM / GET_Y_LPARAM.
inline constexpr LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>((low & 0xFFFF) | ((high & 0xFFFF) << 16)));
}
inline constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(LOWORD(value)); }
inline constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>(HIWORD(value)); }

// Gestures (WM_GESTURE: WPARAM the gesture id, LPARAM the handle GetGestureInfo reads).
using DWORD = std::uint32_t;
struct QZWinGestureHandle;
using HGESTUREINFO = QZWinGestureHandle*;

struct POINTS {
  short x;
  short y;
};

struct GESTUREINFO {
  UINT cbSize;
  DWORD dwFlags;
  DWORD dwID;
  HWND hwndTarget;
  POINTS ptsLocation;  // screen coordinates
  DWORD dwInstanceID;
  DWORD dwSequenceID;
  std::uint64_t ullArguments;  // zoom: the distance between the fingers
  UINT cbExtraArgs;
};

constexpr DWORD GID_ZOOM = 3;
constexpr DWORD GID_PAN = 4;
constexpr DWORD GF_BEGIN = 0x1;
constexpr DWORD GF_INERTIA = 0x2;
constexpr DWORD GF_END = 0x4;
