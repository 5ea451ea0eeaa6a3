// The data file read in pieces gives exactly what the whole-file decoders give, for whole
// files and for every damaged cut of them, and never trusts a length the file cannot hold.
#include "TestSupport.h"
#include "storage/ClipFiles.h"
#include "storage/FileIO.h"

#include <QFile>

namespace tansy::test {
namespace {

using storage::Attachment;
using storage::DataFileReader;
using storage::DataTail;
using storage::FormatEntry;

// Each helper writes the bytes to clip.img and reads them back through DataFileReader, so the
// result can be compared with the whole-file decoders.
class DataFileReaderTest : public TempHomeTest {
protected:
    // What the reader gives: the entries of layout A (nullopt when it finds damage).
    std::optional<std::vector<FormatEntry>> entriesByReader(const QByteArray &bytes)
    {
        writeFile(path("clip.img"), bytes);
        DataFileReader reader(path("clip.img"));
        // A file that is not layout A, or whose entries fail the check, counts as damage, as it
        // does when decodeLayoutA returns no value.
        if (reader.layout() != storage::DataLayout::A || !reader.checkEntries())
            return std::nullopt;
        std::vector<FormatEntry> out;
        while (auto e = reader.readEntry())
            out.push_back(*e);
        return out;
    }
    std::optional<std::vector<Attachment>> attachmentsByReader(const QByteArray &bytes)
    {
        writeFile(path("clip.img"), bytes);
        DataFileReader reader(path("clip.img"));
        std::vector<Attachment> out;
        // The callback returns true to take every attachment; a false result from readAttachments
        // means damage and gives nullopt.
        if (!reader.readAttachments([&](Attachment &&a) {
                out.push_back(std::move(a));
                return true;
            }))
            return std::nullopt;
        return out;
    }
};

TEST_F(DataFileReaderTest, AgreesWithTheWholeFileDecodersOnEveryCut)
{
    // The second entry is built with an explicit length of 8, so its NUL bytes stay in the data.
    const std::vector<FormatEntry> entries = {
        {1, "", "some text\0"},
        {13, "", QByteArray("s\0o\0m\0e\0", 8)},
        {0xC001, "HTML Format", "Version:0.9\r\n<p>some</p>"},
    };
    const DataTail tail{DataTail::Attachments,
                        {{"%ROOTDIR%\\doc_files\\image001.png", "PNGDATA"}, {"%ROOTDIR%\\doc_files\\x.xml", "<x/>"}}};
    // Three files: entries with an attachments tail, entries with an empty tail, and no entries at
    // all.
    for (const QByteArray &file : {storage::encodeLayoutA(entries, tail), storage::encodeLayoutA(entries, DataTail{}),
                                   storage::encodeLayoutA({})}) {
        // Every prefix is tried, from empty up to the whole file.
        for (qsizetype cut = 0; cut <= file.size(); ++cut) {
            const QByteArray bytes = file.left(cut);
            const auto whole = storage::decodeLayoutA(bytes);
            const auto pieces = entriesByReader(bytes);
            // ASSERT stops the test here, so pieces is never dereferenced without a value.
            ASSERT_EQ(pieces.has_value(), whole.has_value()) << "cut at " << cut;
            if (whole) {
                EXPECT_EQ(*pieces, whole->entries) << "cut at " << cut;
            }
            EXPECT_EQ(attachmentsByReader(bytes), storage::decodeAttachmentBlock(bytes)) << "cut at " << cut;
        }
    }
}

TEST_F(DataFileReaderTest, LengthsBeyondTheFileAreDamage)
{
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    storage::ByteWriter huge;
    for (int32_t v : {-1, 1, 1, 0, 0x7FFFFFF0})
        huge.writeLong(v);
    storage::ByteWriter manyEntries;
    for (int32_t v : {-1, 0x7FFFFFFF})
        manyEntries.writeLong(v);
    storage::ByteWriter longText;
    for (int32_t v : {-1, -1, 0x7FFFFFF0})
        longText.writeLong(v);
    const Case cases[] = {
        {"an entry longer than the file", huge.bytes() + "abc"},
        {"more entries than the file holds", manyEntries.bytes()},
        {"a layout B text longer than the file", longText.bytes() + "abc"},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(entriesByReader(c.bytes).has_value()) << c.what;
        // Reopens clip.img, which entriesByReader has just written with this case's bytes.
        DataFileReader reader(path("clip.img"));
        EXPECT_FALSE(reader.layoutBText().has_value()) << c.what;
    }
    // A well-formed layout B file gives back its text unchanged.
    writeFile(path("b.img"), storage::encodeLayoutB("plain words"));
    DataFileReader reader(path("b.img"));
    EXPECT_EQ(reader.layoutBText(), QByteArray("plain words"));
}

}  // namespace
}  // namespace tansy::test
