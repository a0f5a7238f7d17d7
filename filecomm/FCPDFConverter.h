// FCPDFConverter: assembles JPEG copies of picked pictures into one PDF with libharu, one
// page per picture, sized to the picture (shrunk into the page box when larger) and rotated
// by its orientation; the document opens on the first page. Stateless: each assembly keeps
// its library errors in a record of its own, so instances may run on any thread.
#pragma once

#include <hpdf.h>

#include <string>
#include <vector>

#include "Classes/OSSpecific/QZUIFilePickerFile.h"

// A page's long and short side in points.
struct FCPageSides {
  double longSide = 0;
  double shortSide = 0;
};

class FCPDFConverter {
 public:
  virtual ~FCPDFConverter() = default;

  // Writes the PDF to `outputPath` (a path the C runtime's fopen accepts); false when the list
  // is empty or any picture or page fails.
  bool convertPDF(const std::vector<qz_client_ui::QZUIFilePickerFile>& files, const std::string& outputPath);

  // The sides of a picture fitted into the page box (long side at most kBoxLongSide, short
  // side at most kBoxShortSide), keeping its aspect; never enlarged. Zero sides for a picture
  // without area.
  static FCPageSides adjustSize(double longSide, double shortSide);
  // The page rotation in degrees for a picked file's orientation; mirroring is not shown.
  static int convertAngle(int orientation);

  static constexpr double kBoxLongSide = 3370;
  static constexpr double kBoxShortSide = 2384;

 private:
  struct ErrorRecord;

  bool actConvertPDF(const std::vector<qz_client_ui::QZUIFilePickerFile>& files, const std::string& outputPath);
  static bool addOpenAction(HPDF_Doc document, HPDF_Page firstPage, ErrorRecord& record, const std::string& path);
  static bool saveToFile(HPDF_Doc document, ErrorRecord& record, const std::string& path);
  static HPDF_STATUS drawImage(HPDF_Doc document, ErrorRecord& record, const std::string& path, int orientation);
  static void HPDF_STDCALL errorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData);
};
