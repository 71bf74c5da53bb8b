#include "cipher/LineBatch.h"

#include <algorithm>
#include <cassert>

#include "cipher/Codecs.h"
#include "cipher/PackageErrors.h"
#include "cipher/PackageLayout.h"

namespace vx {
namespace {

constexpr std::size_t kBlock = 16;
constexpr std::size_t kLanes = 256; // CMAC chains of as many lines run side by side

struct Package {
    std::size_t line;
    std::uint8_t* bytes; // in the batch's room
    std::size_t size;
    bool tagHolds = false;
};

// Wipes the batch's room however the call ends.
struct Room {
    Bytes bytes; // the packages
    Bytes plain; // the plaintexts of the packages whose tags hold
    Block16 k1{}, k2{};
    std::uint8_t chains[kLanes * kBlock] = {};
    Room() = default;
    Room(const Room&) = delete;
    Room& operator=(const Room&) = delete;
    ~Room() {
        WipeBytes(bytes);
        WipeBytes(plain);
        WipeBlock16(k1);
        WipeBlock16(k2);
        SecureZero(chains, sizeof chains);
    }
};

// The CMAC of the tagged bytes of every package, several packages' chains at once: a lane that
// finishes its chain takes up the next package, so the lanes stay full until the last ones.
void CheckTags(WB6TableSet& mac, std::span<Package> packages, Room& room) {
    {
        Block16 l{};
        mac.Block(l, l);
        R6Modes::R6CmacDouble(l, room.k1);
        R6Modes::R6CmacDouble(room.k1, room.k2);
        WipeBlock16(l);
    }
    struct Lane {
        Package* package;
        std::size_t at;   // the next block's offset
        std::size_t last; // the last block's offset
    };
    Lane lanes[kLanes];
    std::size_t active = 0;
    std::size_t next = 0;
    std::uint8_t* const chains = room.chains;
    for (;;) {
        for (; active < kLanes && next < packages.size(); ++active, ++next) {
            Package& p = packages[next];
            lanes[active] = {&p, 0, (p.size - kPackageTagSize - 1) / kBlock * kBlock};
            std::fill_n(chains + active * kBlock, kBlock, 0);
        }
        if (active == 0) return;
        for (std::size_t k = 0; k < active; ++k) {
            Lane& lane = lanes[k];
            std::uint8_t* chain = chains + k * kBlock;
            const std::uint8_t* block = lane.package->bytes + lane.at;
            if (lane.at != lane.last) {
                XorBlock16(chain, block);
                continue;
            }
            // The last block, 1 to 16 bytes: whole under K1, else marked with 80 and under K2.
            const std::size_t r = lane.package->size - kPackageTagSize - lane.at;
            for (std::size_t i = 0; i < r; ++i) chain[i] ^= block[i];
            if (r == kBlock) {
                XorBlock16(chain, room.k1.data());
            } else {
                chain[r] ^= 0x80;
                XorBlock16(chain, room.k2.data());
            }
        }
        mac.Blocks(chains, chains, active);
        for (std::size_t k = 0; k < active;) {
            Lane& lane = lanes[k];
            if (lane.at != lane.last) {
                lane.at += kBlock;
                ++k;
                continue;
            }
            Package& p = *lane.package;
            p.tagHolds = ConstantTimeEqual(ByteView(p.bytes + p.size - kPackageTagSize, kPackageTagSize),
                                           ByteView(chains + k * kBlock, kBlock));
            // The last lane takes this one's place.
            --active;
            lane = lanes[active];
            std::copy_n(chains + active * kBlock, kBlock, chains + k * kBlock);
        }
    }
}

// The texts of the packages whose tags hold, or error 2841 where the padding is bad. Under the
// block function the ciphertext blocks are independent (only the XOR chains them), so the blocks of
// all the packages run through it together.
void Decipher(WB6TableSet& dec, std::span<const Package> packages, std::span<LineResult> Out, Room& room) {
    std::size_t total = 0;
    for (const Package& p : packages)
        if (p.tagHolds) total += p.size - kPackageOverhead;
    room.plain.resize(total);
    std::uint8_t* at = room.plain.data();
    for (const Package& p : packages)
        if (p.tagHolds)
            at = std::copy_n(p.bytes + kPackageHeaderSize + kPackageIvSize, p.size - kPackageOverhead, at);
    dec.Blocks(room.plain.data(), room.plain.data(), total / kBlock);
    at = room.plain.data();
    for (const Package& p : packages) {
        if (!p.tagHolds) continue;
        const std::size_t n = p.size - kPackageOverhead;
        const std::uint8_t* chain = p.bytes + kPackageHeaderSize; // the IV, then each ciphertext block
        for (std::size_t k = 0; k < n; k += kBlock) XorBlock16(at + k, chain + k);
        const std::uint8_t pad = at[n - 1];
        bool sound = pad >= 1 && pad <= kBlock;
        for (std::size_t i = n - std::min<std::size_t>(pad, kBlock); i < n; ++i) sound &= at[i] == pad;
        if (sound)
            Out[p.line].Text.assign(reinterpret_cast<const char*>(at), n - pad);
        else
            Out[p.line].Error = PaddingInvalid(kDecryptPackageSource);
        at += n;
    }
}

} // namespace

void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out) {
    DecryptLines(Lines, Out, WhiteBoxModules::ThisBuild());
}

void DecryptLines(std::span<const std::string_view> Lines, std::span<LineResult> Out,
                  const WhiteBoxModules& modules) {
    assert(Lines.size() == Out.size());
    for (LineResult& result : Out) result = {};
    // The cipher object of the one-line path is made once per call, for its errors: one that cannot
    // be made fails every line, and table sets that cannot be loaded leave every line to it.
    std::unique_ptr<RndCrypt> object;
    try {
        object = std::make_unique<RndCrypt>(MakeSystemRandomSource(), modules);
        modules.mac->EnsureReady();
        modules.dec->EnsureReady();
    } catch (const RunTimeError& e) {
        if (!object) {
            for (LineResult& result : Out) result.Error = e;
            return;
        }
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            try {
                Out[i].Text = object->RndCryptLevel2(Lines[i], EncodingBase64, EncodingText, true);
            } catch (const RunTimeError& lineError) {
                Out[i].Error = lineError;
            }
        }
        return;
    }

    // Every package decoded into one room; the tags of all of them checked together.
    Room room;
    std::size_t roomSize = 0;
    for (std::string_view line : Lines) roomSize += 3 * (line.size() / 4);
    room.bytes.resize(roomSize);
    std::vector<Package> packages;
    packages.reserve(Lines.size());
    std::uint8_t* at = room.bytes.data();
    for (std::size_t i = 0; i < Lines.size(); ++i) {
        if (Lines[i].empty()) continue; // the empty text
        const Base64Decoded decoded = Base64DecodeInto(Lines[i], true, at);
        const std::size_t n = decoded.length;
        if (decoded.error != 0)
            Out[i].Error = Base64DecodingError(decoded.error);
        else if (n < kSmallestPackage)
            Out[i].Error = PackageTooShort(n);
        else if (!std::equal(kPackageHeader, kPackageHeader + kPackageHeaderSize, at))
            Out[i].Error = PackageOfAnotherVersion();
        else if ((n - kPackageOverhead) % kBlock != 0)
            Out[i].Error = PackageLengthInvalid();
        else
            packages.push_back({i, at, n});
        at += n;
    }
    CheckTags(*modules.mac, packages, room);
    // Nothing is deciphered before its tag has passed.
    for (const Package& p : packages)
        if (!p.tagHolds) Out[p.line].Error = PackageNotAuthentic();
    Decipher(*modules.dec, packages, Out, room);
}

} // namespace vx
