#pragma once
// AES-256 of FIPS-197, written plainly for the table generator: it builds and checks the tables and
// never runs in the application.

#include <array>
#include <cstdint>

#include "cipher/Bytes.h"

namespace vx::wb6gen {

using Aes256Key = std::array<std::uint8_t, 32>;
using RoundKeys = std::array<Block16, 15>; // K0 .. K14, byte 4c + i is row i of column c

std::uint8_t GfMul(std::uint8_t a, std::uint8_t b) noexcept;
std::uint8_t SBox(std::uint8_t x) noexcept;
std::uint8_t InvSBox(std::uint8_t x) noexcept;

RoundKeys ExpandKey(const Aes256Key& key);

// The column mixing and its inverse applied to each column of a block.
Block16 MixColumns(const Block16& block) noexcept;
Block16 InvMixColumns(const Block16& block) noexcept;

Block16 EncryptBlock(const RoundKeys& keys, const Block16& plain) noexcept;

} // namespace vx::wb6gen
