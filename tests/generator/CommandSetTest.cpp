/*
 * Checks the generator command builders against their exact wire texts, shows that ReadingText
 * cuts a received reading down to its value, and shows that Parse splits a command into head,
 * letter, number and argument while refusing malformed texts.
 */
#include "generator/CommandSet.h"

#include <gtest/gtest.h>

namespace vx::test {
namespace {

// The texts on the wire, as the generator's command set defines them.
TEST(CommandSet, WireTexts) {
    // Output(false) sends "=1" and Output(true) sends "=0", so the flag is inverted on the wire.
    // StoreInSlot pads to two digits (5 gives "05"). Answer ends with "." instead of ",", and
    // SetName and DumpSlotName add no trailing comma.
    const struct {
        std::string built;
        const char* wire;
    } cases[] = {
        {cmd::ReadFirmware(), ":r00=0,"},
        {cmd::Challenge("582913746"), ":r80=582913746,"},
        {cmd::Answer("123456789"), ":w81=123456789."},
        {cmd::Output(false), ":w09=1,"},
        {cmd::Output(true), ":w09=0,"},
        {cmd::PowerPath(true), ":w07=1,"},
        {cmd::PowerPath(false), ":w07=0,"},
        {cmd::DcMode(true), ":w08=1,"},
        {cmd::DcMode(false), ":w08=0,"},
        {cmd::FieldCount(109), ":w10=109,"},
        {cmd::FieldCount(0), ":w10=0,"},
        {cmd::FieldRange(203), ":w11=0,203,"},
        {cmd::FrequencyList("395,9999999,00"), ":w12=395,9999999,00,"},
        {cmd::Dwell(65535), ":w13=65535,"},
        {cmd::StoreInSlot(5), ":w15=05,"},
        {cmd::StoreInSlot(20), ":w15=20,"},
        {cmd::SetName("Sleep 2"), ":n00=Sleep 2"},
        {cmd::SetName(""), ":n00="},
        {cmd::QuerySlotName(1), ":n01=?,"},
        {cmd::QuerySlotName(12), ":n12=?,"},
        {cmd::DumpSlotName(20), ":n20=?"},
        {cmd::QueryMemoryState(), ":r07=?,"},
        {cmd::TestSetup(), ":w31=3000,"},
        {cmd::ReadBattery(), ":r52=0,"},
        {cmd::ReadOutputVoltage(), ":r51=0,"},
        {cmd::EndTest(), ":r90=0,"},
        {cmd::Reading(cmd::kFirmware, "121"), ":r00=121,"},
        {cmd::SlotNameReply(7, "-"), ":n07=-"},
        {std::string(cmd::kFrequencyList), ":w12="},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.wire);
}

// What is left of a received reading for the number reader: the value first, the line end after it.
TEST(CommandSet, ReadingTextDropsTheHeadAndTheCommas) {
    // The head ":r52=" and the commas go, but the "\r\n" stays. Commas inside a value are dropped
    // too: ":r51=1,500," gives "1500". An empty reply gives an empty text.
    EXPECT_EQ(cmd::ReadingText(":r52=4100,\r\n", cmd::kBattery), "4100\r\n");
    EXPECT_EQ(cmd::ReadingText(cmd::Reading(cmd::kFirmware, "121"), cmd::kFirmware), "121");
    EXPECT_EQ(cmd::ReadingText("", cmd::kOutputReading), "");
    EXPECT_EQ(cmd::ReadingText(":r51=1,500,", cmd::kOutputReading), "1500");
}

TEST(CommandSet, ParseSplitsHeadAndArgument) {
    // A well-formed command starts with ":", then a letter, two digits and "=". Everything after
    // the "=" is the argument.
    const auto slot = cmd::Parse(":n12=?,");
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->head, ":n12=");
    EXPECT_EQ(slot->letter, 'n');
    EXPECT_EQ(slot->number, 12);
    EXPECT_EQ(slot->argument, "?,");
    // Nothing after the "=" still parses, with an empty argument.
    const auto empty = cmd::Parse(":n00=");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->argument, "");
    // Each bad text breaks one part of that form: a missing or doubled ":", a digit in place of
    // the letter, a letter in place of a digit, "-" in place of "=", or a text cut short.
    for (const char* bad : {"", ":r00", "r00=0,", ":100=", ":rx0=", ":r0a=", ":r00-0,", "::00="})
        EXPECT_FALSE(cmd::Parse(bad)) << bad;
}

} // namespace
} // namespace vx::test
