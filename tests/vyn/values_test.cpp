#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_error_matchers.h"
#include "vyn/engine/memory_manager.h"
#include "vyn/engine/streams.h"
#include "vyn/engine/values/engine_dates.h"
#include "vyn/engine/values/field_types.h"
#include "vyn/engine/values/variant.h"

namespace vyn {
namespace {

using testing::RaisedBy;

TEST(FieldTypeCatalogue, LookupsTakeTheFirstMatchingRow) {
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftSignedInt8), aftShortint);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftUnsignedInt16), aftWord);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftDouble), aftDouble);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftClob), aftMemo);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftChar), aftChar);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftSignedInt32), aftInteger);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftDateTime), aftDateTime);
    EXPECT_EQ(BaseFieldTypeToAdvancedFieldType(bftBFile), aftUnknown);
    EXPECT_EQ(AdvancedFieldTypeToBaseFieldType(aftGuid), bftChar);
    EXPECT_EQ(AdvancedFieldTypeToBaseFieldType(aftTimeStamp), bftDateTime);
    EXPECT_EQ(VDBAdvFieldTypeToFieldType(aftWideMemo), ftBlob);
    EXPECT_EQ(VDBAdvFieldTypeToFieldType(aftCardinal), ftLargeint);
    EXPECT_EQ(FieldTypeToVDBAdvFieldType(ftFloat), aftDouble);
    EXPECT_EQ(FieldTypeToVDBAdvFieldType(ftBCD), aftDouble);
    EXPECT_EQ(FieldTypeToVDBAdvFieldType(ftWideString), aftWideChar);
    EXPECT_EQ(FieldTypeToVDBAdvFieldType(ftMemo), aftMemo);
    EXPECT_EQ(BftToStr(bftVarchar), "STRING");
    EXPECT_EQ(BftToStr(bftSingle), "SINGLE");
    EXPECT_EQ(BftToStr(bftDouble), "FLOAT");
    EXPECT_EQ(BftToStr(bftClob), "MEMO");
    EXPECT_EQ(BftToStr(bftBFile), "Unknown");
    EXPECT_EQ(AftToStr(aftAutoInc), "AUTOINC");
    EXPECT_EQ(FtToStr(ftOraClob), "BLOB");
    EXPECT_EQ(StrToAft("varchar2"), aftString);
    EXPECT_EQ(StrToAft("Float"), aftDouble);
    EXPECT_EQ(StrToAft("NUMBER"), aftUnknown);
    auto raised = RaisedBy([] { FieldTypeToVDBAdvFieldType(ftCursor); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Unknown DataType: '22' - Native error: 30289");
}

TEST(FieldTypeCatalogue, Predicates) {
    EXPECT_TRUE(IsBLOBFieldType(bftWideClob));
    EXPECT_FALSE(IsBLOBFieldType(bftBytes));
    EXPECT_TRUE(IsStringFieldType(aftGuid));
    EXPECT_FALSE(IsSizebleFieldType(aftGuid));
    EXPECT_TRUE(IsSizebleFieldType(aftVarBytes));
    EXPECT_TRUE(IsNumericFieldType(bftCurrency));
    EXPECT_FALSE(IsNumericFieldType(bftLogical));
    EXPECT_TRUE(IsNumericFieldType(aftAutoIncWord));
    EXPECT_TRUE(IsDateTimeFieldType(aftTimeStamp));
    EXPECT_TRUE(IsAutoincFieldType(aftAutoIncCardinal));
    EXPECT_FALSE(IsAutoincFieldType(aftDouble));
    EXPECT_TRUE(IsConvertableFieldType(aftWideMemo));
    EXPECT_FALSE(IsConvertableFieldType(aftBlob));
}

TEST(InMemorySizes, ByTypeAndLength) {
    EXPECT_EQ(GetDataSizeInMemory(bftChar, int64_t{20}), 21);
    EXPECT_EQ(GetDataSizeInMemory(bftWideVarchar, int64_t{20}), 42);
    EXPECT_EQ(GetDataSizeInMemory(bftBlob, int64_t{99}), 10);
    EXPECT_EQ(GetDataSizeInMemory(bftExtended, int64_t{0}), 10);
    EXPECT_EQ(GetDataSizeInMemory(bftLogical, int64_t{0}), 2);
    EXPECT_EQ(GetDataSizeInMemory(bftBytes, "ignored"), 1);
    EXPECT_EQ(GetDataSizeInMemory(bftVarchar, "abc"), 4);
    EXPECT_EQ(GetDataSizeInMemory(bftWideChar, u"ab"), 6);
    testing::ExpectErrors({
        {"BFile", [] { GetDataSizeInMemory(bftBFile, int64_t{0}); }, 30050,
         "Unknown DataType: 'Unknown' - Native error: 30050"},
        {"too long", [] { GetDataSizeInMemory(bftWideChar, int64_t{0x40000000}); }, 30391,
         "Integer overflow: data size - Native error: 30391"},
    });
    void* buffer = nullptr;
    int32_t size = 0;
    AllocMemAndSetData(bftVarchar, "abc", buffer, size);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(std::memcmp(buffer, "abc", 4), 0);
    MemoryManager.FreeMem(buffer);
}

TEST(EngineValue, NewValuesAreNullAndNullReadsAsEmptyText) {
    TVDBVariant v;
    EXPECT_TRUE(v.GetIsNull());
    EXPECT_EQ(v.DataType(), bftUnknown);
    EXPECT_EQ(v.GetDataAsString(), "");
    EXPECT_EQ(v.GetDataAsWideString(), u"");
    auto raised = RaisedBy([&] { v.GetDataAsSignedInt32(); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Value is Null - Native error: 30016");
    EXPECT_EQ(v.StrLen(), -1);
}

TEST(EngineValue, TheFirstTypedSetFixesTheType) {
    TVDBVariant v;
    v.SetDataAsSignedInt32(5);
    EXPECT_EQ(v.DataType(), bftSignedInt32);
    EXPECT_EQ(v.GetDataAsString(), "5");
    EXPECT_EQ(v.DataType(), bftSignedInt32);
    v.SetDataAsString("12");
    EXPECT_EQ(v.GetDataAsSignedInt32(), 12);
    auto raised = RaisedBy([&] { v.SetDataAsString("x"); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Cannot cast from 'STRING' to 'INTEGER' - Native error: 30051");
    EXPECT_TRUE(v.GetIsNull());

    TVDBVariant text(bftVarchar);
    text.SetDataAsString("");
    EXPECT_TRUE(text.GetIsNull());
    text.SetDataAsString("abc");
    EXPECT_EQ(text.StrLen(), 3);
    text.SetDataType(bftSignedInt32);  // a failing cast leaves NULL and raises nothing
    EXPECT_TRUE(text.GetIsNull());
    EXPECT_EQ(text.DataType(), bftSignedInt32);

    TVDBVariant wide;
    wide.SetDataAsWideString(u"ab");
    EXPECT_EQ(wide.StrLen(), 2);
    EXPECT_EQ(wide.DataSize(), 6);
    EXPECT_EQ(wide.GetDataAsString(), "ab");
}

TEST(EngineValue, CastsAssignsAndCopies) {
    TVDBVariant memo;
    memo.SetData("abc", 3, bftClob, true);
    memo.Cast(bftVarchar);
    EXPECT_EQ(memo.DataSize(), 4);
    EXPECT_EQ(memo.Data()[3], 0);
    EXPECT_EQ(memo.GetDataAsString(), "abc");

    TVDBVariant source;
    source.SetDataAsDouble(2.5);
    TVDBVariant borrowed, copied;
    borrowed.Assign(source, false);
    copied.Assign(source, true);
    EXPECT_TRUE(borrowed.ExternalData());
    EXPECT_EQ(borrowed.Data(), source.Data());
    EXPECT_FALSE(copied.ExternalData());
    EXPECT_NE(copied.Data(), source.Data());
    EXPECT_EQ(copied.GetDataAsDouble(), 2.5);

    int32_t small = 0;
    EXPECT_EQ(RaisedBy([&] { source.CopyDataToAddress(&small, 4); })->code, 20056);
    double out = 0;
    EXPECT_TRUE(source.CopyDataToAddress(&out, -1));
    EXPECT_EQ(out, 2.5);

    TVDBVariant flag;
    flag.SetDataAsBoolean(true);
    EXPECT_EQ(flag.DataSize(), 2);
    EXPECT_EQ(flag.Data()[0], 0xFF);
    EXPECT_EQ(flag.GetDataAsString(), "True");
    EXPECT_EQ(flag.GetDataAsSignedInt32(), 1);

    TVDBVariant blob;
    blob.SetData("xyz", 4, bftBlob, true);
    EXPECT_EQ(blob.GetDataAsString(), "xyz");
}

TEST(EngineValue, StreamFormAndItsErrors) {
    TVDBVariant null(bftDate);
    TVDBMemoryStream out;
    null.SaveToStream(out);
    EXPECT_EQ(out.Size(), 2);
    TVDBVariant number;
    number.SetDataAsSignedInt64(-2);
    number.SaveToStream(out);
    EXPECT_EQ(out.Size(), 2 + 2 + 4 + 8);
    const std::vector<uint8_t> bytes(out.Memory(), out.Memory() + out.Size());
    EXPECT_EQ(bytes[0], bftDate);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], bftSignedInt64);
    EXPECT_EQ(bytes[3], 0);
    EXPECT_EQ(bytes[4], 8);

    out.SetPosition(0);
    TVDBVariant a, b;
    a.LoadFromStream(out);
    b.LoadFromStream(out);
    EXPECT_TRUE(a.GetIsNull());
    EXPECT_EQ(a.DataType(), bftDate);
    EXPECT_EQ(b.GetDataAsSignedInt64(), -2);

    // Cut at each item: type, null flag, size, data.
    const int codes[] = {10183, 10184, 10185, 10185, 10185, 10185, 10185, 10185, 10185, 10185, 10185, 10185};
    for (size_t cut = 2; cut < 14; ++cut) {
        TVDBMemoryStream in;
        in.Write(bytes.data() + 2, static_cast<int64_t>(cut - 2));
        in.SetPosition(0);
        TVDBVariant v;
        auto raised = RaisedBy([&] { v.LoadFromStream(in); });
        ASSERT_TRUE(raised) << cut;
        EXPECT_EQ(raised->code, codes[cut - 2]) << cut;
        EXPECT_TRUE(v.GetIsNull());
    }
    // Values whose bytes are not their type's storage form are refused.
    const std::vector<std::vector<uint8_t>> damaged = {
        {30, 1},                                  // no such type
        {bftVarchar, 0, 2, 0, 0, 0, 'a', 'b'},    // text without its terminator
        {bftSignedInt32, 0, 1, 0, 0, 0, 7},       // an integer of one byte
        {bftWideChar, 0, 3, 0, 0, 0, 'a', 0, 0},  // half a code unit
    };
    for (const auto& bytes : damaged) {
        TVDBMemoryStream in;
        in.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        in.SetPosition(0);
        TVDBVariant v;
        EXPECT_EQ(RaisedBy([&] { v.LoadFromStream(in); })->code, 30394);
        EXPECT_TRUE(v.GetIsNull());
    }
}

TEST(EngineValue, PlatformDatesAndVariants) {
    TVDBVariant v;
    v.SetDataAsTDate(0);  // 30 December 1899
    EXPECT_EQ(v.GetDataAsVDBDate(), 693594);
    EXPECT_EQ(v.GetDataAsTDate(), 0);
    TVDBVariant missing;
    missing.SetDataAsVDBDate(DATE_IS_NULL);
    // A missing date has no platform date: a defined error, not an unset result.
    EXPECT_EQ(RaisedBy([&] { missing.GetDataAsTDate(); })->code, 30016);
    EXPECT_EQ(missing.GetDataAsString(), "");

    TVariantValue word;
    word.Type = static_cast<uint16_t>(TVariantValue::Kind::Word);
    word.Integer = 65535;
    TVDBVariant fromVariant;
    fromVariant.SetDataAsVariant(word);
    EXPECT_EQ(fromVariant.DataType(), bftUnsignedInt16);
    EXPECT_EQ(fromVariant.GetDataAsVariant().Integer, 65535);
    TVariantValue odd;
    odd.Type = 14;
    auto raised = RaisedBy([&] { fromVariant.SetDataAsVariant(odd); });
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->message, "Unsupported Variant Type 14 - Native error: 30113");
    TVDBVariant bytes;
    bytes.SetData("ab", 2, bftVarBytes, true);
    EXPECT_EQ(RaisedBy([&] { bytes.GetDataAsVariant(); })->message,
              "Unsupported Variant Type VARBYTES - Native error: 30114");
}

}  // namespace
}  // namespace vyn
