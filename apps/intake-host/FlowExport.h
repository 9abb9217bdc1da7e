#pragma once

#include <QString>

class QPagedPaintDevice;

namespace intake::host {

class CFlowView;

// The flow view's picture and the process report, to files and to a printer.

// The picture as SVG (".svg") or PNG (any other name). False, with the reason in `error`, when
// the file cannot be written.
bool SaveFlowPicture(const CFlowView& view, const QString& path, QString& error);

// The process report as PDF (".pdf") or HTML (any other name; the picture is inside the page).
bool SaveProcessReport(const CFlowView& view, const QString& path, QString& error);

// The process report, with the picture, on a printer or a PDF writer.
void PrintProcessReport(const CFlowView& view, QPagedPaintDevice& device);

} // namespace intake::host
