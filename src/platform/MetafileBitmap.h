// Metafiles that only draw one bitmap. Office programs offer a picture selection as a metafile
// beside the picture itself; when the metafile's only drawing is that same bitmap, it holds
// nothing the picture formats do not. The reader walks the records with every length checked
// against the data and copies nothing but the one bitmap it finds.
#pragma once

#include <QByteArray>
#include <optional>

namespace tansy::platform::mapping {

// The bitmap an enhanced metafile (EMF) draws, as a device-independent bitmap (header, colour
// table, pixels), when drawing that whole bitmap once is all it does: besides its header and
// end record it holds only records that set state (save/restore, map mode, window and viewport
// extents and origins, clipping, objects created, selected and deleted, GDI+ comments that
// only set state) and one copy of the whole source bitmap (stretch-DIB-bits, bit-blit or
// stretch-blit, plain source copy). A metafile that draws anything else, draws a bitmap twice
// or part of one, or cannot be read gives nothing.
std::optional<QByteArray> emfSoleBitmap(const QByteArray &emf);

// The same for a Windows metafile (WMF): its header (after a placeable header, if any), state
// records and one whole copy of a bitmap (stretch-DIB, DIB-stretch-blit or DIB-bit-blit). An
// enhanced metafile carried in its comment escapes, as office programs add one, must itself
// draw only the same pixels; any other escape counts as drawing.
std::optional<QByteArray> wmfSoleBitmap(const QByteArray &wmf);

// The same for LibreOffice's own metafile (GDIMetaFile, "VCLMTF"): uncompressed, its actions
// only state (colours, alignment, map mode, font, push and pop, layout, language) and one
// bitmap drawn whole, at its own or a given size.
std::optional<QByteArray> svmSoleBitmap(const QByteArray &svm);

}  // namespace tansy::platform::mapping
