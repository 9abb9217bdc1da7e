#include "FlowExport.h"

#include "FlowView.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextDocument>
#include <QUrl>

namespace intake::host {
namespace {

bool IsSuffix(const QString& path, const char* suffix) {
    return path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
}

QImage Picture(const CFlowView& view, qreal scale = 1.0) {
    QImage image(view.PictureSize() * scale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    view.Render(painter, /*withSelection*/ false);
    return image;
}

QString Title(const CFlowView& view) {
    return QString::fromStdWString(view.Flow().Name + L" " + view.Flow().Version);
}

} // namespace

bool SaveFlowPicture(const CFlowView& view, const QString& path, QString& error) {
    if (IsSuffix(path, ".svg")) {
        QSvgGenerator svg;
        svg.setFileName(path);
        svg.setSize(view.PictureSize());
        svg.setViewBox(QRect(QPoint(0, 0), view.PictureSize()));
        svg.setTitle(Title(view));
        svg.setDescription(QObject::tr("The steps of the process in their order"));
        QPainter painter;
        if (!painter.begin(&svg)) {
            error = QObject::tr("Cannot write %1.").arg(path);
            return false;
        }
        view.Render(painter, /*withSelection*/ false);
        painter.end();
        return true;
    }
    if (!Picture(view, 2.0).save(path, "PNG")) {
        error = QObject::tr("Cannot write %1.").arg(path);
        return false;
    }
    return true;
}

void PrintProcessReport(const CFlowView& view, QPagedPaintDevice& device) {
    QTextDocument document;
    const QImage picture = Picture(view, 2.0);
    document.addResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("flow.png")),
        picture.scaled(picture.size() / 2, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    document.setHtml(QString::fromStdWString(ProcessReportHtml(view.Flow(), L"flow.png")));
    document.print(&device);
}

bool SaveProcessReport(const CFlowView& view, const QString& path, QString& error) {
    if (IsSuffix(path, ".pdf")) {
        QPdfWriter writer(path);
        writer.setTitle(Title(view));
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        PrintProcessReport(view, writer);
        if (!QFile::exists(path)) {
            error = QObject::tr("Cannot write %1.").arg(path);
            return false;
        }
        return true;
    }
    // One file: the picture goes inside the page.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    Picture(view).save(&buffer, "PNG");
    const std::wstring source =
        L"data:image/png;base64," + QString::fromLatin1(png.toBase64()).toStdWString();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QString::fromStdWString(ProcessReportHtml(view.Flow(), source)).toUtf8()) < 0) {
        error = QObject::tr("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace intake::host
