// Books that were not closed properly and are damaged besides, converted with the repair accepted:
// the repair copies every row it can read into a new file and re-inserts each key into the new
// index, so a damaged key (no terminator, bytes of any value) meets the key comparison there.
// Every damage must end in a finished conversion or an error, never in a read outside a buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "vyn/app/book_conversion.h"
#include "vyn/components/component.h"
#include "vyn/vyn_book_file.h"

namespace vyn {
namespace {

using testing::ReadWholeFile;
using testing::ScratchFolder;
using testing::VynRow;
using testing::WriteVynBook;
using testing::WriteWholeFile;

// The header's state byte: 1 says the file was being changed when it was last let go.
constexpr size_t kStateOffset = 42;

class SilentView : public ConversionView {
public:
    void SetCaption(const std::string&) override {}
    void SetProgressPosition(int) override {}
    void SetProgressMax(int) override {}
    void SetProgressMin(int) override {}
    void StepProgressBy(int) override {}
    void ProcessMessages() override {}
};

std::vector<VynRow> FullLengthKeys(int count) {
    std::vector<VynRow> rows;
    for (int i = 0; i < count; ++i) {
        char key[17];
        std::snprintf(key, sizeof key, "%016X", 0x5A000000u + static_cast<unsigned>(i) * 7919u);
        rows.push_back({std::string(key), {i, i, 1, 2, 3, 1, 0}});
    }
    return rows;
}

// Where each key's text lies in the file: the byte behind it is the key's terminator.
std::vector<size_t> KeyPositions(const std::vector<uint8_t>& bytes, const std::vector<VynRow>& rows) {
    std::vector<size_t> positions;
    for (const VynRow& row : rows) {
        const auto found = std::search(bytes.begin(), bytes.end(), row.pkey->begin(), row.pkey->end());
        if (found != bytes.end()) positions.push_back(static_cast<size_t>(found - bytes.begin()));
    }
    return positions;
}

TEST(BookRepairFuzz, DamagedKeysEndInAConversionOrAnError) {
    ScratchFolder folder;
    const std::string pristine = folder.File("pristine.vyn");
    const std::string source = folder.File("damaged.vyn");
    const std::string target = folder.File("damaged.bin");
    const std::vector<VynRow> rows = FullLengthKeys(400);
    WriteVynBook(pristine, rows);
    const std::vector<uint8_t> good = ReadWholeFile(pristine);
    const std::vector<size_t> keys = KeyPositions(good, rows);
    ASSERT_GT(keys.size(), rows.size() / 2) << "the keys are stored as plain text";

    SetPromptPresenter([](TPromptKind, const std::string&) { return true; });
    std::mt19937 rng(20261214);
    // A fixed number of runs, not a time budget: the same files are tried on a busy machine.
    constexpr int kRuns = 60;
    int finished = 0;
    for (int run = 0; run < kRuns; ++run) {
        std::vector<uint8_t> bytes = good;
        bytes[kStateOffset] = 1;
        // Keys lose their terminators, some take bytes above 127; a few other bytes change anywhere.
        const int unterminated = 1 + static_cast<int>(rng() % 40);
        for (int k = 0; k < unterminated; ++k) {
            const size_t at = keys[rng() % keys.size()];
            bytes[at + 16] = static_cast<uint8_t>('A' + rng() % 6);
            if (rng() % 3 == 0) bytes[at + rng() % 16] = static_cast<uint8_t>(0x80 + rng() % 0x80);
        }
        const int elsewhere = static_cast<int>(rng() % 4);
        for (int d = 0; d < elsewhere; ++d) bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
        WriteWholeFile(source, bytes);
        SilentView view;
        BookConverter converter;
        try {
            converter.Convert(source, target, view);
            ++finished;
        } catch (const std::exception&) {
            // A damaged book may refuse to be read: an error is an answer too.
        }
    }
    SetPromptPresenter(nullptr);
    EXPECT_GT(finished, kRuns / 2) << "most damaged keys still let the book be repaired and read";
}

}  // namespace
}  // namespace vyn
