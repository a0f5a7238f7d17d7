/*
 * Builds a PDF with one page for each picture file, in list order, through libharu. Each picture
 * goes through drawImage, which loads it, fits the page to it and sets the page's rotation;
 * saveToFile writes the result once all pages exist. One ErrorRecord is shared by all steps of a
 * conversion: errorHandler fills it, and since it is not cleared, the first error ends the
 * conversion.
 */
#include "filecomm/FCPDFConverter.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "Classes/OSSpecific/QZUIFilePickerEnumeration.h"
#include "client/QZLogger.h"

// The errors libharu reports for one document. The error handler only records (a jump out of
// it would skip destructors); every step checks its status, its result and this record.
struct FCPDFConverter::ErrorRecord {
  HPDF_STATUS error = HPDF_OK;  // the first one

  bool handlerSawError() const { return error != HPDF_OK; }
  // Non-zero when the call failed or the handler saw an error during it.
  HPDF_STATUS outcome(HPDF_STATUS status) const { return status != HPDF_OK ? status : error; }
  // The outcome of a call that returned null instead of a status.
  HPDF_STATUS outcomeOfNull(HPDF_STATUS fallback) const { return handlerSawError() ? error : fallback; }
};

namespace {

// Lets each early return in actConvertPDF free the document together with the pages and images it
// owns.
struct DocumentFree {
  void operator()(HPDF_Doc document) const { HPDF_Free(document); }
};
using DocumentHandle = std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, DocumentFree>;

constexpr double kBoxAspect = FCPDFConverter::kBoxLongSide / FCPDFConverter::kBoxShortSide;

}  // namespace

bool FCPDFConverter::convertPDF(const std::vector<qz_client_ui::QZUIFilePickerFile>& files,
                                const std::string& outputPath) {
  // Without a file the document would have no page, so this is refused before libharu is involved.
  if (files.empty()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::convertPDF", __LINE__, "[FC] PDF No Picture Error:%s",
                                   outputPath.c_str());
    return false;
  }
  return actConvertPDF(files, outputPath);
}

bool FCPDFConverter::actConvertPDF(const std::vector<qz_client_ui::QZUIFilePickerFile>& files,
                                   const std::string& outputPath) {
  ErrorRecord record;
  // libharu keeps the address of the record for errorHandler, so the record is declared first and
  // outlives the document.
  DocumentHandle document(HPDF_New(errorHandler, &record));
  if (!document) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::actConvertPDF", __LINE__, "PDF New Error");
    return false;
  }
  HPDF_STATUS status = record.outcome(HPDF_SetCompressionMode(document.get(), HPDF_COMP_IMAGE));
  if (status != HPDF_OK) {
    // errorHandler has already logged what it saw; this message is for a failure that did not pass
    // through it. The later steps guard their messages in the same way.
    if (!record.handlerSawError()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::actConvertPDF", __LINE__,
                                     "PDF SetCompressionMode Error:%d", static_cast<int>(status));
    }
    return false;
  }
  for (const qz_client_ui::QZUIFilePickerFile& file : files) {
    HPDF_Page page = HPDF_AddPage(document.get());
    if (page == nullptr || record.handlerSawError()) {
      if (!record.handlerSawError()) {
        QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::actConvertPDF", __LINE__,
                                       "[FC] PDF AddPage Error:%s", file.path.c_str());
      }
      return false;
    }
    // Comparing addresses picks out the first element even when the same path is listed twice; it
    // relies on the loop variable being a reference. This has to come before drawImage changes the
    // page height.
    if (&file == &files.front() && !addOpenAction(document.get(), page, record, file.path)) return false;
    if (drawImage(document.get(), record, file.path, file.orientation) != HPDF_OK) return false;
  }
  return saveToFile(document.get(), record, outputPath);
}

// The document opens on the first page at the top of the library's default page height (the
// page is sized afterwards), at zoom 1.
bool FCPDFConverter::addOpenAction(HPDF_Doc document, HPDF_Page firstPage, ErrorRecord& record,
                                   const std::string& path) {
  HPDF_Destination destination = HPDF_Page_CreateDestination(firstPage);
  // Stands only when no destination came back; otherwise the calls below replace it.
  HPDF_STATUS status = record.outcomeOfNull(HPDF_INVALID_DESTINATION);
  if (destination != nullptr) {
    status = record.outcome(HPDF_Destination_SetXYZ(destination, 0, HPDF_Page_GetHeight(firstPage), 1));
    if (status == HPDF_OK) status = record.outcome(HPDF_SetOpenAction(document, destination));
  }
  if (status != HPDF_OK && !record.handlerSawError()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::addOpenAction", __LINE__,
                                   "[FC] PDF Page SetOpenAction Error:%d :%s", static_cast<int>(status), path.c_str());
  }
  return status == HPDF_OK;
}

// The library's own file output does not check that the file was closed in full, so a full
// disk would pass for a saved document: the document goes through its memory stream instead.
bool FCPDFConverter::saveToFile(HPDF_Doc document, ErrorRecord& record, const std::string& path) {
  // The whole PDF is built in memory before the output file is opened, so a failure here leaves an
  // existing file at the path untouched.
  HPDF_STATUS status = record.outcome(HPDF_SaveToStream(document));
  if (status != HPDF_OK) {
    if (!record.handlerSawError()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::saveToFile", __LINE__, "PDF SaveToFile Error:%d",
                                     static_cast<int>(status));
    }
    return false;
  }
  std::vector<HPDF_BYTE> chunk(64 * 1024);
  FILE* file = std::fopen(path.c_str(), "wb");
  bool written = file != nullptr;
  while (written && status == HPDF_OK) {
    // The count goes in as the room in the chunk and comes back as the bytes read, so it is set
    // again on each pass.
    HPDF_UINT32 count = static_cast<HPDF_UINT32>(chunk.size());
    status = HPDF_ReadFromStream(document, chunk.data(), &count);
    // End of stream can arrive together with the last bytes, so they are written before the loop
    // ends. A 153600-byte document comes as 65536, 65536 and then 22528 bytes with
    // HPDF_STREAM_EOF. Any other status skips the write and makes the save fail.
    written = (status == HPDF_OK || status == HPDF_STREAM_EOF) && !record.handlerSawError() &&
              std::fwrite(chunk.data(), 1, count, file) == count;
  }
  // Buffered bytes may reach the disk only on closing, so a failed close also counts as a failed
  // save.
  if (file != nullptr && std::fclose(file) != 0) written = false;
  // A file that could not be opened is reported here too, as the loop was never entered.
  if (!written && !record.handlerSawError()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::saveToFile", __LINE__, "[FC] PDF Write Error:%s",
                                   path.c_str());
  }
  return written;
}

// Works on the document's current page, which is the one HPDF_AddPage has just added, so the
// caller must add a page before each call. Returns HPDF_OK or the error that stopped it.
HPDF_STATUS FCPDFConverter::drawImage(HPDF_Doc document, ErrorRecord& record, const std::string& path,
                                      int orientation) {
  HPDF_Page page = HPDF_GetCurrentPage(document);
  // The JPEG loader is the only one used, so each path must name a JPEG file. A missing page skips
  // the load and shares the failure branch.
  HPDF_Image image = page != nullptr ? HPDF_LoadJpegImageFromFile(document, path.c_str()) : nullptr;
  if (image == nullptr) {
    if (!record.handlerSawError()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::drawImage", __LINE__,
                                     "[FC] PDF LoadJpegImage Error:%s", path.c_str());
    }
    return record.outcomeOfNull(HPDF_INVALID_IMAGE);
  }
  const double width = HPDF_Image_GetWidth(image);
  const double height = HPDF_Image_GetHeight(image);
  // A square picture counts as portrait, which gives the same page either way because both sides
  // are equal.
  const bool isLandscape = width / height > 1;
  // adjustSize takes the long side first, so a portrait picture is swapped on the way in and back
  // on the way out. If the box were 800 by 600, a picture 900 wide and 1600 high would be passed
  // as (1600, 900), come back as 800 and 450, and get a page 450 wide and 800 high.
  const FCPageSides fitted = isLandscape ? adjustSize(width, height) : adjustSize(height, width);
  const HPDF_REAL pageWidth = static_cast<HPDF_REAL>(isLandscape ? fitted.longSide : fitted.shortSide);
  const HPDF_REAL pageHeight = static_cast<HPDF_REAL>(isLandscape ? fitted.shortSide : fitted.longSide);

  HPDF_STATUS status = record.outcome(HPDF_Page_SetWidth(page, pageWidth));
  if (status == HPDF_OK) status = record.outcome(HPDF_Page_SetHeight(page, pageHeight));
  if (status != HPDF_OK) {
    if (!record.handlerSawError()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::drawImage", __LINE__,
                                     "[FC] PDF Page SetHeight Error:%d :%s", static_cast<int>(status), path.c_str());
    }
    return status;
  }
  // The rotation is a property of the page that the viewer applies. The pixels and the page sides
  // stay as stored, which is why the sizes above ignore the orientation.
  status = record.outcome(HPDF_Page_SetRotate(page, static_cast<HPDF_UINT16>(convertAngle(orientation))));
  if (status != HPDF_OK) {
    if (!record.handlerSawError()) {
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::drawImage", __LINE__,
                                     "[FC] PDF Page SetRotate Error:%d :%s", static_cast<int>(status), path.c_str());
    }
    return status;
  }
  // PDF coordinates start at the lower left corner, so drawing from 0, 0 with the page's own sides
  // fills it without a margin.
  status = record.outcome(HPDF_Page_DrawImage(page, image, 0, 0, pageWidth, pageHeight));
  if (status != HPDF_OK && !record.handlerSawError()) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::drawImage", __LINE__,
                                   "[FC] PDF Page DrawImage Error:%d :%s", static_cast<int>(status), path.c_str());
  }
  return status;
}

// Shrinks the sides to fit the box while keeping their ratio. One pixel counts as one page unit,
// and a picture that already fits is not enlarged.
FCPageSides FCPDFConverter::adjustSize(double longSide, double shortSide) {
  // drawImage divides by the height before this check; with a zero height that gives infinity or
  // NaN instead of a trap, and the bad sides are caught here.
  const bool hasArea = std::isfinite(longSide) && std::isfinite(shortSide) && longSide > 0 && shortSide > 0;
  if (!hasArea) {
    QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::adjustSize", __LINE__,
                                   "[FCPDFConverter] ERROR inLongside:%lf,inShortside:%lf", longSide, shortSide);
    return {};
  }
  QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "FCPDFConverter::adjustSize", __LINE__,
                                 "[FCPDFConverter] longside = %lf,shortside = %lf", longSide, shortSide);
  if (longSide <= kBoxLongSide && shortSide <= kBoxShortSide) {
    QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "FCPDFConverter::adjustSize", __LINE__, "[FCPDFConverter] AS_IS");
    return {longSide, shortSide};
  }
  FCPageSides fitted;
  // The ratio tells which side reaches its limit first. With a box of 800 by 600 (ratio 1.33),
  // 1000 by 900 has ratio 1.11, so the short side becomes 600 and the long side 1000 * 600 / 900 =
  // 666.7.
  if (longSide / shortSide < kBoxAspect) {
    fitted = {longSide * kBoxShortSide / shortSide, kBoxShortSide};
    QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "FCPDFConverter::adjustSize", __LINE__,
                                   "[FCPDFConverter] baseAspect > aspect long = %lf,short = %lf", fitted.longSide,
                                   fitted.shortSide);
  } else {
    // Here the long side is the limit: in the same box, 1600 by 900 becomes 800 by 900 * 800 /
    // 1600 = 450.
    fitted = {kBoxLongSide, shortSide * kBoxLongSide / longSide};
    QZLogger::getInstance()->logAt(QZ_LOG_DEBUG, "FCPDFConverter::adjustSize", __LINE__,
                                   "[FCPDFConverter] baseAspect <= aspect long = %lf,short = %lf", fitted.longSide,
                                   fitted.shortSide);
  }
  return fitted;
}

// Gives the clockwise turn in multiples of 90, as a PDF page requires. A mirrored orientation gets
// the angle of its plain counterpart, since a page rotation cannot express mirroring. An unknown
// value is logged and treated as upright, so the conversion continues.
int FCPDFConverter::convertAngle(int orientation) {
  switch (orientation) {
    case qz_client_ui::ORIENTATION_UP:
    case qz_client_ui::ORIENTATION_UP_MIRRORED:
      return 0;
    case qz_client_ui::ORIENTATION_DOWN:
    case qz_client_ui::ORIENTATION_DOWN_MIRRORED:
      return 180;
    case qz_client_ui::ORIENTATION_LEFT:
    case qz_client_ui::ORIENTATION_LEFT_MIRRORED:
      return 270;
    case qz_client_ui::ORIENTATION_RIGHT:
    case qz_client_ui::ORIENTATION_RIGHT_MIRRORED:
      return 90;
    default:
      QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::convertAngle", __LINE__,
                                     "[FC] FCPDFConverter Unknown Orientation case");
      return 0;
  }
}

// Called by libharu from inside a failing call, with the record given to HPDF_New as userData. It
// returns normally, and the step that made the call then finds the error through the record.
void HPDF_STDCALL FCPDFConverter::errorHandler(HPDF_STATUS errorNo, HPDF_STATUS detailNo, void* userData) {
  QZLogger::getInstance()->logAt(QZ_LOG_ERROR, "FCPDFConverter::errorHandler", __LINE__,
                                 "PDF Error Handler : error=%04X, detail=%u\n", static_cast<unsigned>(errorNo),
                                 static_cast<unsigned>(detailNo));
  auto* record = static_cast<ErrorRecord*>(userData);
  // Later errors are logged but not stored, so the steps report the one that came first.
  if (!record->handlerSawError()) record->error = errorNo;
}
