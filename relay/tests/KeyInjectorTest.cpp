#include "relay/KeyInjector.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

struct KeyCase {
    unsigned char byte;
    WORD key;
    DWORD state;
};

TEST(KeyInjectorTest, EachByteHasItsKeyOnAJapaneseKeyboard)
{
    const KeyCase cases[] = {
        {0x01, 'A', kKeyStateCtrl},
        {0x0D, 'M', kKeyStateCtrl},
        {0x1A, 'Z', kKeyStateCtrl},
        {0x1B, VK_ESCAPE, 0},
        {0x1C, VK_RIGHT, 0},
        {0x1D, VK_LEFT, 0},
        {0x1E, VK_UP, 0},
        {0x1F, VK_DOWN, 0},
        {' ', VK_SPACE, 0},
        {'!', '1', kKeyStateShift},
        {'"', '2', kKeyStateShift},
        {'\'', '7', kKeyStateShift},
        {')', '9', kKeyStateShift},
        {'*', 0xBA, kKeyStateShift},
        {'+', 0xBB, kKeyStateShift},
        {',', 0xBC, 0},
        {'/', 0xBF, 0},
        {'0', '0', 0},
        {'9', '9', 0},
        {':', 0xBA, 0},
        {';', 0xBB, 0},
        {'<', 0xBC, kKeyStateShift},
        {'?', 0xBF, kKeyStateShift},
        {'@', 0xC0, 0},
        {'A', 'A', 0},
        {'Z', 'Z', 0},
        {'[', 0xDB, 0},
        {'\\', 0xDC, 0},
        {'^', 0xDE, 0},
        {'_', 0xE2, kKeyStateShift},
        {'`', 0xC0, kKeyStateShift},
        {'a', 'A', kKeyStateShift},
        {'z', 'Z', kKeyStateShift},
        {'{', 0xDB, kKeyStateShift},
        {'~', 0xDE, kKeyStateShift},
        {0x7F, 0xE2, kKeyStateShift},
        {0x00, 0, 0},
        {0x80, 0, 0},
        {0x82, 0, 0},
        {0xB1, 0, 0},
        {0xFF, 0, 0},
    };
    for (const KeyCase& c : cases) {
        KeyIdentity key = keyForByte(c.byte);
        EXPECT_EQ(key.virtualKey, c.key) << "byte " << int(c.byte);
        EXPECT_EQ(key.controlState, c.state) << "byte " << int(c.byte);
    }
}

TEST(KeyInjectorTest, SmallLettersAndCarriageReturnBecomeShiftedKeysAndCtrlM)
{
    LString typed("dir\r");
    const KeyCase expected[] = {
        {'d', 'D', kKeyStateShift}, {'i', 'I', kKeyStateShift}, {'r', 'R', kKeyStateShift}, {'\r', 'M', kKeyStateCtrl}};
    int pos = 0;
    for (const KeyCase& e : expected) {
        INPUT_RECORD records[4];
        int consumed = 0;
        ASSERT_EQ(keyRecordsFor(typed, pos, records, consumed), 2);
        EXPECT_EQ(consumed, 1);
        for (int i = 0; i < 2; ++i) {
            const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
            EXPECT_EQ(records[i].EventType, KEY_EVENT);
            EXPECT_EQ(key.bKeyDown, i == 0 ? TRUE : FALSE);
            EXPECT_EQ(key.wRepeatCount, 1);
            EXPECT_EQ(key.wVirtualKeyCode, e.key) << "byte " << int(e.byte);
            EXPECT_EQ(key.dwControlKeyState, e.state) << "byte " << int(e.byte);
            EXPECT_EQ(static_cast<unsigned char>(key.uChar.AsciiChar), e.byte);
        }
        pos += consumed;
    }
}

TEST(KeyInjectorTest, AShiftJisCharacterIsFourRecordsLeadDownTrailUpTwiceLeadUp)
{
    LString typed("漢x");  // 0x8A 0xBF
    INPUT_RECORD records[4];
    int consumed = 0;
    ASSERT_EQ(keyRecordsFor(typed, 0, records, consumed), 4);
    EXPECT_EQ(consumed, 2);
    const struct {
        BOOL down;
        unsigned char byte;
    } expected[] = {{TRUE, 0x8A}, {FALSE, 0xBF}, {FALSE, 0xBF}, {FALSE, 0x8A}};
    for (int i = 0; i < 4; ++i) {
        const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        EXPECT_EQ(records[i].EventType, KEY_EVENT);
        EXPECT_EQ(key.bKeyDown, expected[i].down) << i;
        EXPECT_EQ(key.wRepeatCount, 1);
        EXPECT_EQ(static_cast<unsigned char>(key.uChar.AsciiChar), expected[i].byte) << i;
        EXPECT_EQ(key.wVirtualKeyCode, keyForByte(expected[i].byte).virtualKey) << i;
    }
    // The next character starts after the pair.
    ASSERT_EQ(keyRecordsFor(typed, consumed, records, consumed), 2);
    EXPECT_EQ(records[0].Event.KeyEvent.uChar.AsciiChar, 'x');
}

TEST(KeyInjectorTest, ALeadByteAtTheEndIsTypedAlone)
{
    LString typed("\x81", 1);
    INPUT_RECORD records[4];
    int consumed = 0;
    EXPECT_EQ(keyRecordsFor(typed, 0, records, consumed), 2);
    EXPECT_EQ(consumed, 1);
}

// A paste longer than one input message can cut a double-byte character in
// two: its lead byte waits for the next message instead of being typed as
// a key of its own.
TEST(KeyInjectorTest, ALeadByteCutFromItsTrailWaitsForTheNextMessage)
{
    const struct {
        const char* bytes;
        const char* typedNow;
        const char* held;
    } cases[] = {
        {"abc", "abc", ""},
        {"ab\x82", "ab", "\x82"},
        {"\x82\xA0", "\x82\xA0", ""},
        {"\x82", "", "\x82"},
        {"a\x82\xA0\x83", "a\x82\xA0", "\x83"},
        {"\x82\x82", "\x82\x82", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        LString bytes(c.bytes);
        LString held;
        holdSplitLeadByte(bytes, held);
        EXPECT_STREQ(bytes.c_str(), c.typedNow) << c.bytes;
        EXPECT_STREQ(held.c_str(), c.held) << c.bytes;
    }
}

}  // namespace
}  // namespace corvane
