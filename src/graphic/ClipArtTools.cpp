// The drawing editor's " Clipart" chooser and its "Clip Art" button.
#include "graphic/ClipArt.h"
#include "graphic/EditPic.h"
#include "graphic/ToolButtons.h"
#include "platform/ImageLib.h"


namespace tansy::graphic {

namespace {

// Each chooser cell is BoxSize px square, and every picture is scaled to fit one.
constexpr int BoxSize = 96;

// The 23 pictures, each fitted into its white box; a click answers its number, Cancel or Esc -1.
int askClipArt(QWidget *parent, const std::function<void(const QString &)> &warn)
{
    std::vector<QPixmap> pictures;
    bool missing = false;
    for (int n = 0; n < ClipArtCount; ++n) {
        const QImage picture = platform::loadImageFile(clipArtFile(n));
        missing = missing || picture.isNull();
        const QSizeF fitted = picture.isNull() ? QSizeF() : fittedRect(picture.size(), QSizeF(BoxSize, BoxSize)).size();
        // A missing file still gets a null pixmap, so each picture's index keeps matching its clip
        // art number.
        pictures.push_back(picture.isNull() ? QPixmap()
                                            : QPixmap::fromImage(picture.scaled(fitted.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
    // A single warning covers all missing files and comes before the chooser opens.
    if (missing)
        warn(QStringLiteral("One or more Clipart Files are missing!"));
    return choosePicture(parent, QStringLiteral(" Clipart"), QString(), pictures, QSize(BoxSize, BoxSize), 6, QStringLiteral("ClipArt"),
                         clipArtName);
}

}  // namespace

void EditPic::addClipArtItem()
{
    // A chooser that is already set is kept; otherwise the dialog above is installed once and
    // reused on later calls.
    if (!chooseClipArt)
        chooseClipArt = [this] { return askClipArt(this, [this](const QString &text) { m_questions->warn(text); }); };
    // The selection is cleared before choosing, even when the choice is then cancelled.
    m_drawing.clearSelection();
    const int n = chooseClipArt();
    if (n < 0)
        return;
    // Failure here warns and calls ShowIt instead of operationDone, so no operation is recorded.
    if (addClipArt(m_drawing, n, canvasTwips()) < 0) {
        m_questions->warn(QStringLiteral("The image file is missing !"));
        ShowIt();
        return;
    }
    operationDone(true);
}

}  // namespace tansy::graphic
