// The file types the pickers accept, the names the board screen shows for them, and the
// pieces the file-sending node builds temporary file names from. Constant-initialised (no
// start-up order can leave a list empty); read-only, any thread.
#pragma once

#include <array>

namespace qz_client_ui {

inline constexpr char QZUI_FILE_TYPE_JPG[] = "JPG";
inline constexpr char QZUI_FILE_TYPE_PNG[] = "PNG";
inline constexpr char QZUI_FILE_TYPE_PDF[] = "PDF";

inline constexpr char QZUI_FILE_EXT_JPG[] = "jpg";
inline constexpr char QZUI_FILE_EXT_JPEG[] = "jpeg";
inline constexpr char QZUI_FILE_EXT_JPE[] = "jpe";
inline constexpr char QZUI_FILE_EXT_JFIF[] = "jfif";
inline constexpr char QZUI_FILE_EXT_JFI[] = "jfi";
inline constexpr char QZUI_FILE_EXT_JIF[] = "jif";
inline constexpr char QZUI_FILE_EXT_PNG[] = "png";
inline constexpr char QZUI_FILE_EXT_PDF[] = "pdf";
inline constexpr char QZUI_FILE_EXT_SEPARATOR[] = ".";

// Camera pictures in the temporary folder start with this name; the file-sending node
// deletes them after sending.
inline constexpr char QZUI_CAMERA_IMAGE_PREFIX[] = "MardoKRTCamImage";
inline constexpr char QZUI_FILE_SIZE_LIMIT_TEXT[] = "100MB";

inline constexpr std::array<const char*, 2> QZUI_IMAGE_FILE_TYPES = {QZUI_FILE_TYPE_JPG, QZUI_FILE_TYPE_PNG};
inline constexpr std::array<const char*, 7> QZUI_IMAGE_FILE_EXTENSIONS = {
    QZUI_FILE_EXT_JPG, QZUI_FILE_EXT_JPEG, QZUI_FILE_EXT_JPE, QZUI_FILE_EXT_JFIF,
    QZUI_FILE_EXT_JFI, QZUI_FILE_EXT_JIF,  QZUI_FILE_EXT_PNG};
inline constexpr std::array<const char*, 1> QZUI_DOCUMENT_FILE_TYPES = {QZUI_FILE_TYPE_PDF};
inline constexpr std::array<const char*, 1> QZUI_DOCUMENT_FILE_EXTENSIONS = {QZUI_FILE_EXT_PDF};

}  // namespace qz_client_ui
