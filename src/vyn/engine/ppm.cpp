#include "vyn/engine/ppm.h"

#include <cstring>
#include <exception>
#include <utility>

#include "vyn/engine/memory_manager.h"

// The model below keeps its contexts and symbol states in one memory area addressed by 32-bit
// offsets; states and contexts overlap (a context with one symbol holds that state in place of
// its frequency total and statistics reference), so this file is built without strict aliasing.

namespace vyn::ppm {
namespace {

constexpr uint32_t kTop = 1u << 24;
constexpr uint32_t kBottom = 1u << 15;
constexpr uint32_t kIntervalBits = 7;
constexpr uint32_t kPeriodBits = 7;
constexpr uint32_t kBinScaleBits = kIntervalBits + kPeriodBits;  // binary contexts code with total 2^14
constexpr uint32_t kBinScale = 1u << kBinScaleBits;
constexpr unsigned kMaxFreq = 124;
constexpr uint32_t kUnitSize = 12;
constexpr unsigned kIndexCount = 38;
constexpr uint32_t kReserveBlocks = 128;
constexpr uint32_t kReserveBlockUnits = 128;
constexpr uint32_t kReserveBytes = kReserveBlocks * kReserveBlockUnits * kUnitSize;  // 196 608
constexpr int kMaxOrder = 16;

constexpr uint16_t kInitBinEscape[16] = {0x3CDD, 0x1F3F, 0x59BF, 0x48F3, 0x5FFB, 0x5545, 0x63D1, 0x5D9D,
                                         0x64A1, 0x5ABC, 0x6632, 0x6051, 0x68F6, 0x549B, 0x6BCA, 0x3AB0};
constexpr uint8_t kExpEscape[16] = {25, 14, 9, 7, 5, 5, 4, 4, 4, 3, 3, 3, 2, 2, 2, 2};

struct State {
    uint8_t Symbol;
    uint8_t Freq;
    uint16_t SuccessorLow;
    uint16_t SuccessorHigh;
    uint32_t Successor() const { return SuccessorLow | (static_cast<uint32_t>(SuccessorHigh) << 16); }
    void SetSuccessor(uint32_t v) {
        SuccessorLow = static_cast<uint16_t>(v);
        SuccessorHigh = static_cast<uint16_t>(v >> 16);
    }
};
static_assert(sizeof(State) == 6);

struct Context {
    uint16_t NumStats;
    uint16_t SummFreq;
    uint32_t Stats;
    uint32_t Suffix;
    State* OneState() { return reinterpret_cast<State*>(&SummFreq); }
};
static_assert(sizeof(Context) == kUnitSize);

// Secondary escape estimation context.
struct See {
    uint16_t Summ;
    uint8_t Shift;
    uint8_t Count;
    unsigned Mean() {
        unsigned r = Summ >> Shift;
        Summ = static_cast<uint16_t>(Summ - r);
        r &= 0x3FF;
        return r + (r == 0);
    }
    void Update() {
        if (Shift < kPeriodBits && --Count == 0) {
            Summ = static_cast<uint16_t>(Summ * 2);
            Count = static_cast<uint8_t>(3 << Shift++);
        }
    }
};

struct Tables {
    uint8_t Indx2Units[kIndexCount];
    uint8_t Units2Indx[128];
    uint8_t NS2Indx[256];    // row of the escape estimation by symbol count
    uint8_t NS2BSIndx[256];  // binary-context column by the suffix's symbol count
    Tables() {
        for (unsigned i = 0, k = 0; i < kIndexCount; ++i) {
            unsigned step = i >= 12 ? 4 : (i >> 2) + 1;
            do Units2Indx[k++] = static_cast<uint8_t>(i);
            while (--step);
            Indx2Units[i] = static_cast<uint8_t>(k);
        }
        for (unsigned n = 0; n < 256; ++n) {
            NS2Indx[n] = static_cast<uint8_t>(n < 4    ? n
                                              : n < 12 ? (n >> 1) + 2
                                              : n < 44 ? (n >> 2) + 5
                                                       : ((n - 44) >> 3) + 16);
            NS2BSIndx[n] = static_cast<uint8_t>(n < 6 ? 2 * n : n < 50 ? 12 : 14);
        }
    }
};
const Tables kTables;

// Output that never writes past its end; overflowing marks the coding as failed.
class ByteWriter {
public:
    ByteWriter(uint8_t* out, size_t capacity) : m_out(out), m_capacity(capacity) {}
    void Put(uint8_t b) {
        if (m_pos < m_capacity)
            m_out[m_pos++] = b;
        else
            m_overflow = true;
    }
    size_t Position() const { return m_pos; }
    bool Overflowed() const { return m_overflow; }

private:
    uint8_t* m_out;
    size_t m_capacity;
    size_t m_pos = 0;
    bool m_overflow = false;
};

// Input that never touches memory beyond its end: a byte asked for there reads as all bits set
// and marks the input as overrun.
class ByteReader {
public:
    ByteReader(const uint8_t* in, size_t size) : m_in(in), m_size(size) {}
    uint32_t Get() {
        if (m_pos < m_size) return m_in[m_pos++];
        m_overrun = true;
        return 0xFFFFFFFFu;
    }
    bool Overrun() const { return m_overrun; }

private:
    const uint8_t* m_in;
    size_t m_size;
    size_t m_pos = 0;
    bool m_overrun = false;
};

// The carry-less range coder: low and range, bytes out most significant first.
class RangeEncoder {
public:
    explicit RangeEncoder(ByteWriter& out) : m_out(out) {}
    void Encode(uint32_t lowCount, uint32_t highCount, uint32_t total) {
        m_range /= total;
        m_low += lowCount * m_range;
        m_range *= highCount - lowCount;
        Normalize();
    }
    void EncodeBinary(uint32_t lowCount, uint32_t highCount) {
        m_range >>= kBinScaleBits;
        m_low += lowCount * m_range;
        m_range *= highCount - lowCount;
        Normalize();
    }
    void Flush() {
        for (int i = 0; i < 4; ++i) {
            m_out.Put(static_cast<uint8_t>(m_low >> 24));
            m_low <<= 8;
        }
    }

private:
    void Normalize() {
        for (;;) {
            if ((m_low ^ (m_low + m_range)) >= kTop) {
                if (m_range >= kBottom) break;
                m_range = (0u - m_low) & (kBottom - 1);
            }
            m_out.Put(static_cast<uint8_t>(m_low >> 24));
            m_low <<= 8;
            m_range <<= 8;
        }
    }
    ByteWriter& m_out;
    uint32_t m_low = 0;
    uint32_t m_range = 0xFFFFFFFFu;
};

class RangeDecoder {
public:
    explicit RangeDecoder(ByteReader& in) : m_in(in) {
        for (int i = 0; i < 4; ++i) m_code = (m_code << 8) | m_in.Get();
    }
    // The count the coded value falls on; at or above total when the input is no valid coding.
    uint32_t GetCurrentCount(uint32_t total) {
        m_range /= total;
        if (m_range == 0) {
            m_broken = true;
            return total;
        }
        return (m_code - m_low) / m_range;
    }
    uint32_t GetCurrentShiftCount() {
        m_range >>= kBinScaleBits;
        if (m_range == 0) {
            m_broken = true;
            return kBinScale;
        }
        return (m_code - m_low) / m_range;
    }
    void RemoveSubrange(uint32_t lowCount, uint32_t highCount) {
        m_low += m_range * lowCount;
        m_range *= highCount - lowCount;
        if (m_range == 0) {  // only from input that is no coding; it would never normalise
            m_broken = true;
            return;
        }
        for (;;) {
            if ((m_low ^ (m_low + m_range)) >= kTop) {
                if (m_range >= kBottom) break;
                m_range = (0u - m_low) & (kBottom - 1);
            }
            m_code = (m_code << 8) | m_in.Get();
            m_range <<= 8;
            m_low <<= 8;
        }
    }
    // Broken by a range no coding gives, or by running out of input: the encoder's closing flush
    // writes the last byte a decoder reads, so a valid coding never reads past its end.
    bool Broken() const { return m_broken || m_in.Overrun(); }

private:
    ByteReader& m_in;
    uint32_t m_low = 0;
    uint32_t m_code = 0;
    uint32_t m_range = 0xFFFFFFFFu;
    bool m_broken = false;
};

constexpr int kEndMark = -1;
constexpr int kCodingError = -2;

// The model: a tree of contexts up to the maximum order, each with its symbols and frequencies.
class Model {
public:
    // memory holds one leading unit (so that no reference is 0), the text area, then the model
    // memory of modelBytes laid out by ModelLayoutOf.
    Model(int maxOrder, uint8_t* memory, uint32_t modelBytes, CodingStats* stats)
        : m_maxOrder(maxOrder), m_base(memory), m_stats(stats) {
        const ModelLayout layout = ModelLayoutOf(modelBytes);
        m_textStart = kUnitSize;
        const uint32_t modelStart = m_textStart + layout.textBytes;
        m_reserveStart = modelStart + layout.reserveOffset;
        m_unitsStart = modelStart + layout.unitsOffset;
        m_unitsEnd = m_unitsStart + layout.unitsBytes;
        RestartModel();
    }

    void EncodeSymbol(RangeEncoder& rc, int symbol);
    int DecodeSymbol(RangeDecoder& rc);

private:
    template <typename T>
    T* Ptr(uint32_t ref) const {
        return reinterpret_cast<T*>(m_base + ref);
    }
    uint32_t Ref(const void* p) const { return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - m_base); }
    Context* Ctx(uint32_t ref) const { return Ptr<Context>(ref); }
    State* Stats(Context* c) const { return Ptr<State>(c->Stats); }
    Context* Suffix(Context* c) const { return Ctx(c->Suffix); }
    static unsigned U2I(unsigned units) { return kTables.Units2Indx[units - 1]; }
    static unsigned I2U(unsigned index) { return kTables.Indx2Units[index]; }

    void RestartModel();
    void InsertNode(void* node, unsigned index);
    void* RemoveNode(unsigned index);
    void SplitBlock(void* block, unsigned oldIndex, unsigned newIndex);
    void* AllocUnitsRare(unsigned index);
    void* AllocUnits(unsigned index);
    Context* AllocContext();
    void* ShrinkUnits(void* oldBlock, unsigned oldUnits, unsigned newUnits);

    Context* CreateSuccessors(bool skip);
    void UpdateModel();
    void Rescale();
    void NextContext();
    void Update1();
    void Update1_0();
    void Update2();
    void UpdateBin();
    uint16_t* BinSumm();
    See* MakeEscFreq(unsigned numMasked, uint32_t& escFreq);

    int m_maxOrder;
    uint8_t* m_base;
    CodingStats* m_stats;
    bool m_started = false;
    uint32_t m_textStart, m_reserveStart, m_unitsStart, m_unitsEnd;
    uint32_t m_text = 0, m_loUnit = 0, m_hiUnit = 0;
    bool m_reserveReleased = false;
    uint32_t m_freeList[kIndexCount] = {};

    Context* m_minContext = nullptr;
    Context* m_maxContext = nullptr;
    State* m_foundState = nullptr;
    int m_orderFall = 0;
    unsigned m_initEsc = 0;
    unsigned m_prevSuccess = 0;
    See m_dummySee{};
    See m_see[43][8];
    uint16_t m_binSumm[128][16];
};

void Model::InsertNode(void* node, unsigned index) {
    *static_cast<uint32_t*>(node) = m_freeList[index];
    m_freeList[index] = Ref(node);
}

void* Model::RemoveNode(unsigned index) {
    auto* node = Ptr<uint32_t>(m_freeList[index]);
    m_freeList[index] = *node;
    return node;
}

void Model::SplitBlock(void* block, unsigned oldIndex, unsigned newIndex) {
    unsigned units = I2U(oldIndex) - I2U(newIndex);
    uint8_t* rest = static_cast<uint8_t*>(block) + I2U(newIndex) * kUnitSize;
    unsigned i = U2I(units);
    if (I2U(i) != units) {
        unsigned k = I2U(--i);
        InsertNode(rest + k * kUnitSize, units - k - 1);
    }
    InsertNode(rest, i);
}

// No free block of the class and no room between the two areas: the first time, the reserve
// joins the free blocks of 128 units; then a larger free block is split.
void* Model::AllocUnitsRare(unsigned index) {
    if (!m_reserveReleased) {
        m_reserveReleased = true;
        for (uint32_t b = 0; b < kReserveBlocks; ++b)
            InsertNode(m_base + m_reserveStart + b * kReserveBlockUnits * kUnitSize, kIndexCount - 1);
    }
    if (m_freeList[index]) return RemoveNode(index);
    for (unsigned i = index + 1; i < kIndexCount; ++i) {
        if (m_freeList[i]) {
            void* block = RemoveNode(i);
            SplitBlock(block, i, index);
            return block;
        }
    }
    return nullptr;
}

void* Model::AllocUnits(unsigned index) {
    if (m_freeList[index]) return RemoveNode(index);
    uint32_t bytes = I2U(index) * kUnitSize;
    if (bytes <= m_hiUnit - m_loUnit) {
        void* block = m_base + m_loUnit;
        m_loUnit += bytes;
        return block;
    }
    return AllocUnitsRare(index);
}

Context* Model::AllocContext() {
    if (m_hiUnit != m_loUnit) {
        m_hiUnit -= kUnitSize;
        return Ptr<Context>(m_hiUnit);
    }
    if (m_freeList[0]) return static_cast<Context*>(RemoveNode(0));
    return static_cast<Context*>(AllocUnitsRare(0));
}

void* Model::ShrinkUnits(void* oldBlock, unsigned oldUnits, unsigned newUnits) {
    unsigned i0 = U2I(oldUnits), i1 = U2I(newUnits);
    if (i0 == i1) return oldBlock;
    if (m_freeList[i1]) {
        void* block = RemoveNode(i1);
        std::memcpy(block, oldBlock, newUnits * kUnitSize);
        InsertNode(oldBlock, i0);
        return block;
    }
    SplitBlock(oldBlock, i0, i1);
    return oldBlock;
}

void Model::RestartModel() {
    if (m_started && m_stats) ++m_stats->restarts;
    m_started = true;
    std::memset(m_freeList, 0, sizeof m_freeList);
    m_text = m_textStart;
    m_loUnit = m_unitsStart;
    m_hiUnit = m_unitsEnd;
    m_reserveReleased = false;
    m_orderFall = m_maxOrder;
    m_prevSuccess = 0;
    m_initEsc = 0;

    m_hiUnit -= kUnitSize;
    m_minContext = m_maxContext = Ptr<Context>(m_hiUnit);
    m_minContext->Suffix = 0;
    m_minContext->NumStats = 256;
    m_minContext->SummFreq = 256 + 1;
    m_foundState = Ptr<State>(m_loUnit);
    m_loUnit += 256 / 2 * kUnitSize;
    m_minContext->Stats = Ref(m_foundState);
    for (unsigned i = 0; i < 256; ++i) {
        State& s = m_foundState[i];
        s.Symbol = static_cast<uint8_t>(i);
        s.Freq = 1;
        s.SetSuccessor(0);
    }
    for (unsigned i = 0; i < 128; ++i)
        for (unsigned k = 0; k < 16; ++k)
            m_binSumm[i][k] = static_cast<uint16_t>(kBinScale - kInitBinEscape[k] / (i + 2));
    for (unsigned i = 0; i < 43; ++i) {
        for (auto& s : m_see[i]) {
            s.Shift = kPeriodBits - 4;
            s.Summ = static_cast<uint16_t>((4 * i + 10) << s.Shift);
            s.Count = 3;
        }
    }
    m_dummySee = See{0, kPeriodBits, 64};
}

Context* Model::CreateSuccessors(bool skip) {
    Context* c = m_minContext;
    uint32_t upBranch = m_foundState->Successor();
    State* ps[kMaxOrder + 1];
    unsigned numPs = 0;
    if (!skip) ps[numPs++] = m_foundState;
    while (c->Suffix) {
        c = Suffix(c);
        State* s;
        if (c->NumStats != 1) {
            for (s = Stats(c); s->Symbol != m_foundState->Symbol; ++s) {
            }
        } else {
            s = c->OneState();
        }
        uint32_t successor = s->Successor();
        if (successor != upBranch) {
            c = Ctx(successor);
            if (numPs == 0) return c;
            break;
        }
        ps[numPs++] = s;
    }
    State upState;
    upState.Symbol = m_base[upBranch];
    upState.SetSuccessor(upBranch + 1);
    if (c->NumStats == 1) {
        upState.Freq = c->OneState()->Freq;
    } else {
        State* s;
        for (s = Stats(c); s->Symbol != upState.Symbol; ++s) {
        }
        uint32_t cf = s->Freq - 1u;
        uint32_t s0 = c->SummFreq - c->NumStats - cf;
        upState.Freq = static_cast<uint8_t>(1 + ((2 * cf <= s0) ? (5 * cf > s0) : ((2 * cf + 3 * s0 - 1) / (2 * s0))));
    }
    do {
        Context* c1 = AllocContext();
        if (!c1) return nullptr;
        c1->NumStats = 1;
        *c1->OneState() = upState;
        c1->Suffix = Ref(c);
        ps[--numPs]->SetSuccessor(Ref(c1));
        c = c1;
    } while (numPs != 0);
    return c;
}

void Model::UpdateModel() {
    uint32_t fSuccessor = m_foundState->Successor();
    if (m_foundState->Freq < kMaxFreq / 4 && m_minContext->Suffix != 0) {
        Context* c = Suffix(m_minContext);
        if (c->NumStats == 1) {
            State* s = c->OneState();
            if (s->Freq < 32) s->Freq++;
        } else {
            State* s = Stats(c);
            if (s->Symbol != m_foundState->Symbol) {
                do ++s;
                while (s->Symbol != m_foundState->Symbol);
                if (s[0].Freq >= s[-1].Freq) {
                    std::swap(s[0], s[-1]);
                    --s;
                }
            }
            if (s->Freq < 108) {
                s->Freq += 2;
                c->SummFreq += 2;
            }
        }
    }

    if (m_orderFall == 0) {
        m_minContext = m_maxContext = CreateSuccessors(true);
        if (!m_minContext) {
            RestartModel();
            return;
        }
        m_foundState->SetSuccessor(Ref(m_minContext));
        return;
    }

    m_base[m_text++] = m_foundState->Symbol;
    uint32_t successor = m_text;
    if (m_text >= m_reserveStart) {
        RestartModel();
        return;
    }

    if (fSuccessor) {
        // A successor inside the text area is raw: the contexts it stands for are made now.
        if (fSuccessor <= successor) {
            Context* cs = CreateSuccessors(false);
            if (!cs) {
                RestartModel();
                return;
            }
            fSuccessor = Ref(cs);
        }
        if (--m_orderFall == 0) {
            successor = fSuccessor;
            m_text -= (m_maxContext != m_minContext);
        }
    } else {
        m_foundState->SetSuccessor(successor);
        fSuccessor = Ref(m_minContext);
    }

    unsigned ns = m_minContext->NumStats;
    uint32_t s0 = m_minContext->SummFreq - ns - (m_foundState->Freq - 1u);

    for (Context* c = m_maxContext; c != m_minContext; c = Suffix(c)) {
        unsigned ns1 = c->NumStats;
        if (ns1 != 1) {
            if ((ns1 & 1) == 0) {
                // States are kept in pairs per unit: an even count needs one more unit.
                unsigned oldUnits = ns1 >> 1;
                unsigned i = U2I(oldUnits);
                if (i != U2I(oldUnits + 1)) {
                    void* block = AllocUnits(i + 1);
                    if (!block) {
                        RestartModel();
                        return;
                    }
                    void* oldBlock = Stats(c);
                    std::memcpy(block, oldBlock, oldUnits * kUnitSize);
                    InsertNode(oldBlock, i);
                    c->Stats = Ref(block);
                }
            }
            c->SummFreq =
                static_cast<uint16_t>(c->SummFreq + (2 * ns1 < ns) + 2 * ((4 * ns1 <= ns) & (c->SummFreq <= 8 * ns1)));
        } else {
            auto* s = static_cast<State*>(AllocUnits(0));
            if (!s) {
                RestartModel();
                return;
            }
            *s = *c->OneState();
            c->Stats = Ref(s);
            if (s->Freq < kMaxFreq / 4 - 1)
                s->Freq = static_cast<uint8_t>(s->Freq * 2);
            else
                s->Freq = kMaxFreq - 4;
            c->SummFreq = static_cast<uint16_t>(s->Freq + m_initEsc + (ns > 3));
        }
        uint32_t cf = 2 * static_cast<uint32_t>(m_foundState->Freq) * (c->SummFreq + 6u);
        uint32_t sf = s0 + c->SummFreq;
        if (cf < 6 * sf) {
            cf = 1 + (cf > sf) + (cf >= 4 * sf);
            c->SummFreq += 3;
        } else {
            cf = 4 + (cf >= 9 * sf) + (cf >= 12 * sf) + (cf >= 15 * sf);
            c->SummFreq = static_cast<uint16_t>(c->SummFreq + cf);
        }
        State* s = Stats(c) + ns1;
        s->SetSuccessor(successor);
        s->Symbol = m_foundState->Symbol;
        s->Freq = static_cast<uint8_t>(cf);
        c->NumStats = static_cast<uint16_t>(ns1 + 1);
    }
    m_maxContext = m_minContext = Ctx(fSuccessor);
}

void Model::Rescale() {
    State* stats = Stats(m_minContext);
    State* s = m_foundState;
    {
        State tmp = *s;
        for (; s != stats; --s) s[0] = s[-1];
        *s = tmp;
    }
    unsigned escFreq = m_minContext->SummFreq - s->Freq;
    s->Freq += 4;
    unsigned adder = m_orderFall != 0;
    s->Freq = static_cast<uint8_t>((s->Freq + adder) >> 1);
    unsigned sumFreq = s->Freq;
    unsigned i = m_minContext->NumStats - 1u;
    do {
        escFreq -= (++s)->Freq;
        s->Freq = static_cast<uint8_t>((s->Freq + adder) >> 1);
        sumFreq += s->Freq;
        if (s[0].Freq > s[-1].Freq) {
            State* s1 = s;
            State tmp = *s1;
            do s1[0] = s1[-1];
            while (--s1 != stats && tmp.Freq > s1[-1].Freq);
            *s1 = tmp;
        }
    } while (--i);

    if (s->Freq == 0) {
        unsigned numStats = m_minContext->NumStats;
        do ++i;
        while ((--s)->Freq == 0);
        escFreq += i;
        m_minContext->NumStats = static_cast<uint16_t>(m_minContext->NumStats - i);
        if (m_minContext->NumStats == 1) {
            State tmp = *stats;
            do {
                tmp.Freq = static_cast<uint8_t>(tmp.Freq - (tmp.Freq >> 1));
                escFreq >>= 1;
            } while (escFreq > 1);
            InsertNode(stats, U2I((numStats + 1) >> 1));
            *(m_foundState = m_minContext->OneState()) = tmp;
            return;
        }
        unsigned n0 = (numStats + 1) >> 1, n1 = (m_minContext->NumStats + 1u) >> 1;
        if (n0 != n1) m_minContext->Stats = Ref(ShrinkUnits(stats, n0, n1));
    }
    m_minContext->SummFreq = static_cast<uint16_t>(sumFreq + escFreq - (escFreq >> 1));
    m_foundState = Stats(m_minContext);
}

void Model::NextContext() {
    uint32_t successor = m_foundState->Successor();
    if (m_orderFall == 0 && successor > m_text)
        m_minContext = m_maxContext = Ctx(successor);
    else
        UpdateModel();
}

void Model::Update1() {
    State* s = m_foundState;
    s->Freq += 4;
    m_minContext->SummFreq += 4;
    if (s[0].Freq > s[-1].Freq) {
        std::swap(s[0], s[-1]);
        m_foundState = --s;
        if (s->Freq > kMaxFreq) Rescale();
    }
    NextContext();
}

void Model::Update1_0() {
    m_prevSuccess = 2u * m_foundState->Freq > m_minContext->SummFreq;
    m_minContext->SummFreq += 4;
    if ((m_foundState->Freq += 4) > kMaxFreq) Rescale();
    NextContext();
}

void Model::Update2() {
    m_foundState->Freq += 4;
    m_minContext->SummFreq += 4;
    if (m_foundState->Freq > kMaxFreq) Rescale();
    UpdateModel();
}

void Model::UpdateBin() {
    if (m_foundState->Freq < 128) m_foundState->Freq++;
    m_prevSuccess = 1;
    NextContext();
}

uint16_t* Model::BinSumm() {
    State* s = m_minContext->OneState();
    return &m_binSumm[s->Freq - 1][m_prevSuccess + kTables.NS2BSIndx[Suffix(m_minContext)->NumStats - 1u]];
}

See* Model::MakeEscFreq(unsigned numMasked, uint32_t& escFreq) {
    if (m_minContext->NumStats == 256) {
        escFreq = 1;
        return &m_dummySee;
    }
    unsigned numStats = m_minContext->NumStats;
    unsigned nonMasked = numStats - numMasked;
    See* see = m_see[kTables.NS2Indx[nonMasked - 1]] +
               (nonMasked < static_cast<unsigned>(Suffix(m_minContext)->NumStats) - numStats) +
               2 * (m_minContext->SummFreq < 11 * numStats) + 4 * (numMasked > nonMasked);
    escFreq = see->Mean();
    return see;
}

void Model::EncodeSymbol(RangeEncoder& rc, int symbol) {
    uint8_t charMask[256];
    if (m_minContext->NumStats != 1) {
        State* s = Stats(m_minContext);
        if (s->Symbol == symbol) {
            rc.Encode(0, s->Freq, m_minContext->SummFreq);
            m_foundState = s;
            Update1_0();
            return;
        }
        m_prevSuccess = 0;
        uint32_t sum = s->Freq;
        unsigned i = m_minContext->NumStats - 1u;
        do {
            if ((++s)->Symbol == symbol) {
                rc.Encode(sum, sum + s->Freq, m_minContext->SummFreq);
                m_foundState = s;
                Update1();
                return;
            }
            sum += s->Freq;
        } while (--i);
        std::memset(charMask, 0xFF, sizeof charMask);
        charMask[s->Symbol] = 0;
        i = m_minContext->NumStats - 1u;
        do charMask[(--s)->Symbol] = 0;
        while (--i);
        rc.Encode(sum, m_minContext->SummFreq, m_minContext->SummFreq);
    } else {
        uint16_t* prob = BinSumm();
        State* s = m_minContext->OneState();
        if (s->Symbol == symbol) {
            rc.EncodeBinary(0, *prob);
            *prob = static_cast<uint16_t>(*prob + (1 << kIntervalBits) - ((*prob + 32) >> kPeriodBits));
            m_foundState = s;
            UpdateBin();
            return;
        }
        rc.EncodeBinary(*prob, kBinScale);
        *prob = static_cast<uint16_t>(*prob - ((*prob + 32) >> kPeriodBits));
        m_initEsc = kExpEscape[*prob >> 10];
        std::memset(charMask, 0xFF, sizeof charMask);
        charMask[s->Symbol] = 0;
        m_prevSuccess = 0;
    }
    for (;;) {
        unsigned numMasked = m_minContext->NumStats;
        do {
            ++m_orderFall;
            if (!m_minContext->Suffix) return;  // the end mark: an escape out of the order-0 context
            m_minContext = Suffix(m_minContext);
        } while (m_minContext->NumStats == numMasked);
        uint32_t escFreq;
        See* see = MakeEscFreq(numMasked, escFreq);
        State* s = Stats(m_minContext);
        uint32_t sum = 0;
        unsigned i = m_minContext->NumStats;
        do {
            int current = s->Symbol;
            if (current == symbol) {
                uint32_t low = sum;
                State* s1 = s;
                do {
                    sum += s->Freq & charMask[s->Symbol];
                    ++s;
                } while (--i);
                rc.Encode(low, low + s1->Freq, sum + escFreq);
                see->Update();
                m_foundState = s1;
                Update2();
                return;
            }
            sum += s->Freq & charMask[current];
            charMask[current] = 0;
            ++s;
        } while (--i);
        rc.Encode(sum, sum + escFreq, sum + escFreq);
        see->Summ = static_cast<uint16_t>(see->Summ + sum + escFreq);
    }
}

int Model::DecodeSymbol(RangeDecoder& rc) {
    uint8_t charMask[256];
    if (m_minContext->NumStats != 1) {
        State* s = Stats(m_minContext);
        uint32_t count = rc.GetCurrentCount(m_minContext->SummFreq);
        uint32_t hiCnt = s->Freq;
        if (count < hiCnt) {
            rc.RemoveSubrange(0, s->Freq);
            m_foundState = s;
            int symbol = s->Symbol;
            Update1_0();
            return symbol;
        }
        m_prevSuccess = 0;
        unsigned i = m_minContext->NumStats - 1u;
        do {
            if ((hiCnt += (++s)->Freq) > count) {
                rc.RemoveSubrange(hiCnt - s->Freq, hiCnt);
                m_foundState = s;
                int symbol = s->Symbol;
                Update1();
                return symbol;
            }
        } while (--i);
        if (count >= m_minContext->SummFreq) return kCodingError;
        rc.RemoveSubrange(hiCnt, m_minContext->SummFreq);
        std::memset(charMask, 0xFF, sizeof charMask);
        charMask[s->Symbol] = 0;
        i = m_minContext->NumStats - 1u;
        do charMask[(--s)->Symbol] = 0;
        while (--i);
    } else {
        uint16_t* prob = BinSumm();
        if (rc.GetCurrentShiftCount() < *prob) {
            rc.RemoveSubrange(0, *prob);
            *prob = static_cast<uint16_t>(*prob + (1 << kIntervalBits) - ((*prob + 32) >> kPeriodBits));
            m_foundState = m_minContext->OneState();
            int symbol = m_foundState->Symbol;
            UpdateBin();
            return symbol;
        }
        rc.RemoveSubrange(*prob, kBinScale);
        *prob = static_cast<uint16_t>(*prob - ((*prob + 32) >> kPeriodBits));
        m_initEsc = kExpEscape[*prob >> 10];
        std::memset(charMask, 0xFF, sizeof charMask);
        charMask[m_minContext->OneState()->Symbol] = 0;
        m_prevSuccess = 0;
    }
    for (;;) {
        if (rc.Broken()) return kCodingError;
        unsigned numMasked = m_minContext->NumStats;
        do {
            ++m_orderFall;
            if (!m_minContext->Suffix) return kEndMark;
            m_minContext = Suffix(m_minContext);
        } while (m_minContext->NumStats == numMasked);
        State* ps[256];
        uint32_t hiCnt = 0;
        State* s = Stats(m_minContext);
        unsigned i = 0;
        unsigned num = m_minContext->NumStats - numMasked;
        do {
            unsigned unmasked = charMask[s->Symbol] ? 1 : 0;
            hiCnt += s->Freq & charMask[s->Symbol];
            ps[i] = s++;
            i += unmasked;
        } while (i != num);
        uint32_t freqSum;
        See* see = MakeEscFreq(numMasked, freqSum);
        freqSum += hiCnt;
        uint32_t count = rc.GetCurrentCount(freqSum);
        if (count < hiCnt) {
            State** pps = ps;
            for (hiCnt = 0; (hiCnt += (*pps)->Freq) <= count; ++pps) {
            }
            s = *pps;
            rc.RemoveSubrange(hiCnt - s->Freq, hiCnt);
            see->Update();
            m_foundState = s;
            int symbol = s->Symbol;
            Update2();
            return symbol;
        }
        if (count >= freqSum) return kCodingError;
        rc.RemoveSubrange(hiCnt, freqSum);
        see->Summ = static_cast<uint16_t>(see->Summ + freqSum);
        do charMask[ps[--i]->Symbol] = 0;
        while (i != 0);
    }
}

// The model memory of one call with the text area and the leading unit, released when the call
// ends.
std::optional<MemoryBlock> ReserveModelMemory(int megabytes) {
    const uint32_t modelBytes = static_cast<uint32_t>(megabytes) << 20;
    try {
        return MemoryBlock(uint64_t{kUnitSize} + ModelLayoutOf(modelBytes).textBytes + modelBytes);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void StoreWord(uint8_t* out, uint32_t word) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

}  // namespace

ModelLayout ModelLayoutOf(uint32_t modelBytes) {
    ModelLayout layout;
    layout.reserveOffset = 0;
    layout.unitsOffset = kReserveBytes;
    layout.unitsBytes = (modelBytes - kReserveBytes) / kUnitSize * kUnitSize;
    layout.textBytes = (modelBytes - kReserveBytes) / 8 / kUnitSize * kUnitSize;
    return layout;
}

std::optional<size_t> Encode(const uint8_t* in, size_t size, int maxOrder, int memoryMegabytes, uint8_t* out,
                             size_t capacity, CodingStats* stats) {
    if (maxOrder < 2 || maxOrder > kMaxOrder || memoryMegabytes < 1 || memoryMegabytes > 256 || capacity < 4)
        return std::nullopt;
    auto memory = ReserveModelMemory(memoryMegabytes);
    if (!memory) return std::nullopt;
    StoreWord(out, (kVariantG << 12) | (static_cast<uint32_t>(memoryMegabytes - 1) << 4) |
                       static_cast<uint32_t>(maxOrder - 1));
    Model model(maxOrder, memory->data(), static_cast<uint32_t>(memoryMegabytes) << 20, stats);
    ByteWriter writer(out + 4, capacity - 4);
    RangeEncoder rc(writer);
    for (size_t i = 0; i < size && !writer.Overflowed(); ++i) model.EncodeSymbol(rc, in[i]);
    model.EncodeSymbol(rc, kEndMark);
    rc.Flush();
    if (writer.Overflowed()) return std::nullopt;
    return 4 + writer.Position();
}

std::optional<size_t> Decode(const uint8_t* in, size_t size, DecodeOutput& out, CodingStats* stats) {
    if (size < 4) return std::nullopt;
    uint32_t word = in[0] | (in[1] << 8) | (in[2] << 16) | (static_cast<uint32_t>(in[3]) << 24);
    if ((word >> 12) != kVariantG) return std::nullopt;
    int maxOrder = static_cast<int>(word & 0x0F) + 1;
    int memoryMegabytes = static_cast<int>((word >> 4) & 0xFF) + 1;
    // Order 1 is no order the coder makes (the modes start at 2) and a model needs its reserve.
    if (maxOrder < 2) return std::nullopt;
    auto memory = ReserveModelMemory(memoryMegabytes);
    if (!memory) return std::nullopt;
    Model model(maxOrder, memory->data(), static_cast<uint32_t>(memoryMegabytes) << 20, stats);
    ByteReader reader(in + 4, size - 4);
    RangeDecoder rc(reader);
    std::span<uint8_t> room;
    size_t used = 0;  // bytes written into room
    size_t decoded = 0;
    for (;;) {
        int symbol = model.DecodeSymbol(rc);
        if (rc.Broken() || symbol == kCodingError) return std::nullopt;
        if (symbol == kEndMark) break;
        if (used == room.size()) {
            room = out.Room(decoded);
            used = 0;
            if (room.empty()) return std::nullopt;
        }
        room[used++] = static_cast<uint8_t>(symbol);
        ++decoded;
    }
    return decoded;
}

std::optional<size_t> Decode(const uint8_t* in, size_t size, uint8_t* out, size_t capacity, CodingStats* stats) {
    // The whole buffer is the room, given once.
    class FixedOutput : public DecodeOutput {
    public:
        FixedOutput(uint8_t* out, size_t capacity) : m_out(out), m_capacity(capacity) {}
        std::span<uint8_t> Room(size_t decoded) override { return {m_out + decoded, m_capacity - decoded}; }

    private:
        uint8_t* m_out;
        size_t m_capacity;
    } fixed(out, capacity);
    return Decode(in, size, fixed, stats);
}

}  // namespace vyn::ppm
