// The checks on network play's packets: what the host takes from a joiner
// (another version's hello refused), the join code's comparison, the frames a
// joiner applies only whole and on a base it holds, and the refusals.
#include "platform/net/protocol.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/net/joiner_frames.h"

#include <algorithm>
#include <optional>
#include <set>
#include <vector>

namespace platform::net {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These helpers take their bytes by value, so the packet a test passes in stays whole for its next
// case. at() throws when the place lies past the end, so a packet that grew shorter fails the test
// instead of being written outside its bytes.
Bytes with(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}
Bytes plus(Bytes bytes, std::uint8_t extra) {
    bytes.push_back(extra);
    return bytes;
}
// pop_back needs at least one byte, so an empty packet must not be passed here.
Bytes cut(Bytes bytes) {
    bytes.pop_back();
    return bytes;
}

// The second argument of readJoinerPacket is the sequence number the host expects next, and each
// packet here is made with that same number: 0, 9, 7 and 8. The expected number comes in with the
// call, so the packets need not follow on from one another.
TEST(JoinerPacketReader, TakesWellFormedPacketsInTheirTurn) {
    auto hello = readJoinerPacket(helloPacket(0, "AB23CDEFG"), 0);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->kind, JoinerKind::hello);
    EXPECT_EQ(hello->code, "AB23CDEFG");
    // A hello made without a token reads back as token 0. A welcome with token 0 is refused
    // further down, so 0 can stand for having nothing to resume.
    EXPECT_EQ(hello->token, 0u);
    // The eight bytes of this token all differ, so a byte lost, swapped or cut off at 32 bits
    // would show.
    auto back = readJoinerPacket(helloPacket(0, "AB23CDEFG", 0x8877665544332211u), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->token, 0x8877665544332211u);

    auto quit = readJoinerPacket(quitPacket(9), 9);
    ASSERT_TRUE(quit);
    EXPECT_EQ(quit->kind, JoinerKind::quit);

    // The length 2 is given because the key code begins with a zero byte: built from the literal
    // alone, the string would end there and be empty.
    auto key = readJoinerPacket(keyPacket(7, true, std::string("\0H", 2)), 7);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->kind, JoinerKind::key);
    EXPECT_TRUE(key->pressed);
    EXPECT_EQ(key->key, std::string("\0H", 2));

    auto release = readJoinerPacket(keyPacket(8, false, "b"), 8);
    ASSERT_TRUE(release);
    EXPECT_FALSE(release->pressed);
}

TEST(JoinerPacketReader, AHelloNamesTheMagicAndTheVersion) {
    const Bytes hello = helloPacket(0, "AB23CDEFG");
    // With a code of nine characters this is 28 bytes: the kind at 0, the sequence number at 1 to
    // 4, the magic at 5 to 8, the version at 9 and 10, the code at 11 to 19 and the resume token
    // at 20 to 27. The refusal cases further down change bytes at these places, so a new layout
    // must be followed there too.
    ASSERT_EQ(hello.size(), 5u + 4 + 2 + kJoinCodeLength + 8);
    EXPECT_TRUE(std::equal(kHelloMagic.begin(), kHelloMagic.end(), hello.begin() + 5));
    // The version goes low byte first, and the shift binds tighter than the or: bytes 3 and 1
    // would read as 3 + 256 = 259.
    EXPECT_EQ(hello[9] | hello[10] << 8, kProtocolVersion);
}

TEST(Acknowledgements, AreReadOnlyWhole) {
    // Four different bytes, so a frame number read in the wrong byte order would not come out
    // equal.
    auto frame = readAcknowledgement(acknowledgementPacket(0x01020304));
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame, 0x01020304u);
    const Bytes acknowledgement = acknowledgementPacket(9);
    // Empty, a byte short, a byte long, and of the right length but with a key's kind, 2: both the
    // length and the kind have to fit.
    for (const Bytes& bytes : {Bytes{}, cut(acknowledgement), plus(acknowledgement, 0), with(acknowledgement, 0, 2)})
        EXPECT_FALSE(readAcknowledgement(bytes));
    // Nor is one taken on the control channel, where it has no number.
    EXPECT_FALSE(readJoinerPacket(acknowledgement, 0));
    // The expected number is 9, the same as the acknowledged frame, so the refusal cannot come
    // from a frame number that merely looks out of turn. The four added bytes show that more
    // length does not get it in either.
    EXPECT_FALSE(readJoinerPacket(plus(plus(plus(plus(acknowledgement, 0), 0), 0), 0), 9));
}

TEST(RecentKeys, AreReadWithTheirNumbersOneAfterTheOther) {
    // The numbers must follow on without a gap, because the packet has room for one number only
    // and the reader works out the others from it. The last key holds a zero byte, so the length
    // has to come from the packet and not from a terminator.
    const std::vector<NumberedKey> sent = {{41, true, "a"}, {42, false, "a"}, {43, true, std::string("\0H", 2)}};
    auto keys = readRecentKeys(recentKeysPacket(sent));
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ((*keys)[i].number, sent[i].number);
        EXPECT_EQ((*keys)[i].pressed, sent[i].pressed);
        EXPECT_EQ((*keys)[i].key, sent[i].key);
    }
    // More than a packet carries: the oldest ones go.
    const std::vector<NumberedKey> many(kMostRecentKeys + 1, NumberedKey{1, true, "8"});
    // A packet counting more than kMostRecentKeys is refused whole by the reader, so the packet
    // maker has to drop the surplus itself or all the keys would be lost.
    EXPECT_EQ(readRecentKeys(recentKeysPacket(many))->size(), kMostRecentKeys);
}

TEST(RecentKeys, AreReadOnlyWhole) {
    // One key of one character makes nine bytes: the kind at 0, the number at 1 to 4, the count at
    // 5, pressed or not at 6, the key's length at 7 and the key at 8. The cases with a count or a
    // length of 0 also cut the bytes to fit, so that the zero itself is refused and not a byte
    // left over.
    const Bytes keys = recentKeysPacket(std::vector<NumberedKey>{{7, true, "8"}});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"a cut header", Bytes(keys.begin(), keys.begin() + 5)},
        {"a byte short", cut(keys)},
        {"a byte more", plus(keys, 0)},
        {"no keys", with(Bytes(keys.begin(), keys.begin() + 6), 5, 0)},
        {"more keys than a packet carries", with(keys, 5, kMostRecentKeys + 1)},
        {"more keys than it holds", with(keys, 5, 2)},
        {"a key neither pressed nor released", with(keys, 6, 2)},
        {"a key of no length", with(Bytes(keys.begin(), keys.end() - 1), 7, 0)},
        {"a key longer than a key code", recentKeysPacket(std::vector<NumberedKey>{{7, true, "abc"}})},
        {"an acknowledgement's kind", with(keys, 0, 4)},
    };
    for (const auto& c : cases) EXPECT_FALSE(readRecentKeys(c.bytes)) << c.what;
    // Nor are they taken on the control channel, whatever their number.
    EXPECT_FALSE(readJoinerPacket(keys, 7));
}

TEST(JoinerPacketReader, RefusesWhatIsMalformedOrOutOfTurn) {
    const Bytes hello = helloPacket(0, "AB23CDEFG");
    // Eight bytes: the kind at 0, the sequence number at 1 to 4 with the low byte first, pressed
    // or not at 5, the key's length at 6 and the key from 7.
    const Bytes key = keyPacket(0, true, "8");
    // The packet makers do not check what they are given: keyPacket writes "abc" as asked, and it
    // is the reader that refuses it. The longest key code taken in these tests has two characters.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"a kind alone", {1}},
        {"a cut sequence number", {2, 0, 0}},
        {"an unknown kind", with(key, 0, 9)},
        {"a kind of the host's", with(key, 0, 0)},
        {"a hello with a byte more", plus(hello, 'X')},
        {"a hello a byte short", cut(hello)},
        {"a key neither pressed nor released", with(key, 5, 2)},
        {"a key of no length", {2, 0, 0, 0, 0, 1, 0}},
        {"a key longer than a key code", keyPacket(0, true, "abc")},
        {"a key longer than it says", plus(key, 'x')},
        {"a key shorter than it says", cut(key)},
        {"a hello of the version before, without the magic", {1, 0, 0, 0, 0, 'A', 'B', '2', '3', 'C', 'D'}},
        {"a hello of another version", with(hello, 9, kProtocolVersion + 1)},
        {"a hello of another program", with(hello, 5, 'X')},
        {"a keyframe request of the version before", {3, 0, 0, 0, 0}},
        {"a hello of the version before, without the resume token", Bytes(hello.begin(), hello.end() - 8)},
        {"a quit with a byte more", plus(quitPacket(0), 0)},
        {"a packet out of turn", keyPacket(1, true, "8")},
        {"a packet from long ago", with(key, 4, 0x80)},
    };
    // The host expects number 0 throughout, so the malformed packets are not refused for their
    // turn. The last two are well formed and refused for their number alone: one carries 1, and
    // 0x80 in byte 4, the highest of the number, makes 0x80000000.
    for (const auto& c : cases) EXPECT_FALSE(readJoinerPacket(c.bytes, 0)) << c.what;
}

TEST(JoinCode, IsNewEachTime) {
    std::set<std::string> codes;
    for (int i = 0; i < 20; ++i) codes.insert(makeJoinCode());
    // Nine places of 31 characters give about 26 million million codes, so even one repeat in 20
    // would be a surprise, and the bound still lets four pass. A generator that began from the
    // same state at each call would give one code and fail.
    EXPECT_GT(codes.size(), 15u);
}

TEST(JoinCode, IsComparedWhole) {
    // The wrong codes differ in the last character, in the first, in length, in case and by
    // dashes. sameCode tidies nothing: taking out dashes and raising the case is readJoinCode's
    // work, so a code must be tidied before it is sent.
    const struct {
        const char* given;
        bool same;
    } cases[] = {
        {"AB23CDEFG", true}, {"AB23CDEFH", false}, {"BB23CDEFG", false}, {"AB23CDEF", false},
        {"AB23CDEFGX", false}, {"", false}, {"ab23cdefg", false}, {"AB2-3CD-EFG", false},
    };
    for (const auto& c : cases) EXPECT_EQ(sameCode(c.given, "AB23CDEFG"), c.same) << c.given;
    // A code with a character no code has never matches, even itself.
    EXPECT_FALSE(sameCode("AB 2CDEFG", "AB 2CDEFG"));
    // The two strings are equal, yet 0 and 1 are not in the alphabet, so being equal is not
    // enough.
    EXPECT_FALSE(sameCode("AB01CDEFG", "AB01CDEFG"));
}

TEST(JoinCode, IsMadeOfTheAlphabetAndShownInTwoGroups) {
    for (int i = 0; i < 50; ++i) {
        const std::string code = makeJoinCode();
        ASSERT_EQ(code.size(), kJoinCodeLength);
        for (char c : code) EXPECT_NE(kJoinCodeAlphabet.find(c), std::string_view::npos) << code;
        // Nine characters are shown as three groups of three: K7Q2MXHPR becomes K7Q-2MX-HPR.
        // Reading that back must give the bare code, so that what the host shows can be typed as
        // it stands.
        const std::string shown = groupedJoinCode(code);
        EXPECT_EQ(shown, code.substr(0, 3) + "-" + code.substr(3, 3) + "-" + code.substr(6));
        std::string why;
        EXPECT_EQ(readJoinCode(shown, why), code) << why;
    }
    // The 26 letters and 10 digits less the five easily confused ones below leave 31.
    EXPECT_EQ(kJoinCodeAlphabet.size(), 31u);
    for (char c : std::string("0O1IL")) EXPECT_EQ(kJoinCodeAlphabet.find(c), std::string_view::npos) << c;
}

// What the joiner makes of a typed code before it goes anywhere.
TEST(JoinCode, ATypedCodeIsTakenInEitherCaseWithOrWithoutItsDashOrRefusedWithWhy) {
    // A dash is taken after the third and the sixth character, and each may be left out. Case is
    // raised before the alphabet is checked, so a typed l is refused as 'L'. A wrong character is
    // named ahead of a wrong length: the text with \xc3\x89 has ten bytes, but is refused for what
    // it holds and not as too long.
    const struct {
        std::string typed;
        const char* code;  // nullptr: refused
        const char* why;   // a part of the refusal
    } cases[] = {
        {"K7Q-2MX-HPR", "K7Q2MXHPR", ""},
        {"K7Q2MXHPR", "K7Q2MXHPR", ""},
        {"K7Q-2MXHPR", "K7Q2MXHPR", ""},
        {"k7q-2mx-hpr", "K7Q2MXHPR", ""},
        {"k7Q2mXhPr", "K7Q2MXHPR", ""},
        {"K7Q2MXXYZA", nullptr, "too long"},
        {"K7Q-2MX-HPR-Z", nullptr, "'-' is not in a join code"},
        {"K7Q-2MX-HPRZ", nullptr, "too long"},
        {"K7Q2MXHP", nullptr, "too short"},
        {"", nullptr, "empty"},
        {" K7Q2MXHPR", nullptr, "space"},
        {"K7Q 2MXHPR", nullptr, "space"},
        {"K7Q2MX\xc3\x89PR", nullptr, "not in a join code"},
        {"K7Q2MXHP\t", nullptr, "not in a join code"},
        {"K7Q2-MXHPR", nullptr, "'-' is not in a join code"},
        {"-K7Q2MXHPR", nullptr, "'-' is not in a join code"},
        {"K7Q0MXHPR", nullptr, "'0' is not in a join code"},
        {"K7QOMXHPR", nullptr, "'O' is not in a join code"},
        {"k7qlmxhpr", nullptr, "'L' is not in a join code"},
        {"k7q1mxhpr", nullptr, "'1' is not in a join code"},
        {"K7Q--2MXHPR", nullptr, "'-'"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto code = readJoinCode(c.typed, why);
        if (c.code) {
            // An empty optional is unequal to any string, so a code wrongly refused fails here
            // too, and the reason is printed.
            EXPECT_EQ(code, std::string(c.code)) << c.typed << ": " << why;
        } else {
            EXPECT_FALSE(code) << c.typed;
            EXPECT_NE(why.find(c.why), std::string::npos) << c.typed << ": " << why;
        }
    }
}

// One value everywhere makes a picture that packs into a single datagram, and a pixel taken from
// the wrong screen shows at once.
Screen graphicsScreen(std::uint8_t fill) {
    Screen screen;
    screen.mode = ScreenMode::graphics;
    screen.pixels.fill(fill);
    return screen;
}

// What a frame's bytes do to `shown`, on `base`; nothing when they do not
// read as a host packet.
std::optional<FrameApplied> applied(const Bytes& bytes, Screen& shown, const Screen* base) {
    // An empty result is unequal to every FrameApplied value, so a test expecting noBase or
    // damaged also proves that the packet was read and got as far as applyFrame.
    auto packet = readHostPacket(bytes);
    if (!packet) return std::nullopt;
    return applyFrame(*packet, shown, base);
}

TEST(Frames, AKeyframeAndTheDeltasAfterItGiveTheHostsPicture) {
    Screen first = graphicsScreen(2);
    Screen second = first;
    // The two changes lie in rows 5 and 199, so the delta has to reach rows far apart and leave
    // those between as the base has them.
    second.pixels[5 * kScreenWidth + 7] = 40;
    second.pixels[199 * kScreenWidth + 319] = 54;

    Screen shown;
    const Bytes keyframe = framePacket(1, first, nullptr);
    auto packet = readHostPacket(keyframe);
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->kind, HostKind::frame);
    EXPECT_EQ(packet->frame, 1u);
    EXPECT_TRUE(packet->keyframe);
    ASSERT_EQ(applyFrame(*packet, shown, nullptr), FrameApplied::yes);
    EXPECT_EQ(shown.mode, ScreenMode::graphics);
    EXPECT_EQ(shown.pixels, first.pixels);

    // The arguments are the frame's number, its picture, the base picture and the base's number. A
    // null base makes a keyframe, which needs nothing held by the joiner.
    const Bytes delta = framePacket(2, second, &first, 1);
    EXPECT_LT(delta.size(), framePacket(2, second, nullptr).size());
    EXPECT_EQ(readHostPacket(delta)->base, 1u);
    const auto version = shown.version;
    // The base is a copy, so the screen being read is not also the one being written.
    const Screen held = shown;
    ASSERT_EQ(applied(delta, shown, &held), FrameApplied::yes);
    EXPECT_EQ(shown.pixels, second.pixels);
    EXPECT_GT(shown.version, version);
}

// The host makes a joiner's delta against the newest frame it acknowledged,
// which may be several back: the rows come out the same.
TEST(Frames, ADeltaOnABaseFramesBackGivesThePicture) {
    const Screen base = graphicsScreen(2);
    Screen later = base;
    // One pixel changes in every seventh row, along a diagonal: row 14 gets it at column 14. A row
    // put back in the wrong place would therefore not match.
    for (int row = 0; row < kScreenHeight; row += 7) later.pixels[row * kScreenWidth + row] = 99;
    const Bytes bytes = framePacket(12, later, &base, 3);
    auto packet = readHostPacket(bytes);
    ASSERT_TRUE(packet);
    EXPECT_FALSE(packet->keyframe);
    EXPECT_EQ(packet->frame, 12u);
    EXPECT_EQ(packet->base, 3u);
    Screen shown = graphicsScreen(50);  // what shows meanwhile plays no part
    ASSERT_EQ(applyFrame(*packet, shown, &base), FrameApplied::yes);
    // Pixels that did not change must come out as 2, from the base. Had the delta been laid over
    // what was showing, they would be 50.
    EXPECT_EQ(shown.pixels, later.pixels);
}

TEST(Frames, TextScreensGoWholeToo) {
    Screen text;
    // The mode is not set because a new Screen is a text screen, as the check below bears out. The
    // cell's place is row 3, column 4, the same one cell(3, 4) reads.
    text.cells[3 * kTextColumns + 4] = {'Q', 14};
    Screen shown = graphicsScreen(9);
    ASSERT_EQ(applied(framePacket(1, text, nullptr), shown, nullptr), FrameApplied::yes);
    EXPECT_EQ(shown.mode, ScreenMode::text);
    EXPECT_EQ(shown.cell(3, 4).character, 'Q');
    EXPECT_EQ(shown.cell(3, 4).colour, 14);
}

TEST(Frames, ADeltaWhoseBaseIsNotHeldIsNotApplied) {
    const Screen first = graphicsScreen(2), second = graphicsScreen(3), third = graphicsScreen(4);
    Screen shown;
    ASSERT_EQ(applied(framePacket(1, first, nullptr), shown, nullptr), FrameApplied::yes);
    // Frame 2 is lost; frame 3, made from it, must not mix into frame 1.
    EXPECT_EQ(applied(framePacket(3, third, &second, 2), shown, nullptr), FrameApplied::noBase);
    // The picture must still be 2 everywhere: a refused delta may not write even some of its rows.
    EXPECT_EQ(shown.pixels, first.pixels);
    // Nor does a base of another mode serve.
    Screen text;
    // A new Screen is in text mode, while the delta was made between graphics screens. Holding
    // some base is thus not enough: its mode has to match the frame's.
    EXPECT_EQ(applied(framePacket(4, third, &second, 2), shown, &text), FrameApplied::noBase);
    EXPECT_EQ(shown.pixels, first.pixels);
}

// A picture that compresses badly: a whole frame of it is many datagrams.
Screen noisyScreen() {
    Screen screen = graphicsScreen(0);
    // The fixed seed gives the same picture at each call, so a failure can be repeated and two
    // frames made from it differ only in how they are packed.
    std::minstd_rand random(7);
    for (auto& pixel : screen.pixels) pixel = static_cast<std::uint8_t>(random() % 4);
    return screen;
}

// A frame longer than a datagram goes in pieces, each short enough to go as
// one; they come together in any order, copies and another frame's pieces
// among them, and only all of them make the frame.
TEST(FramePieces, AFrameLongerThanADatagramGoesInPiecesThatComeTogetherInAnyOrder) {
    const Screen first = graphicsScreen(2);
    const Bytes small = framePacket(4, first, nullptr);
    const auto one = frameDatagrams(small);
    // A frame that fits one datagram goes as it is, without the header of a piece, so the joiner
    // can read it directly as a frame.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], small);

    const Bytes whole = framePacket(9, noisyScreen(), nullptr);
    const Bytes other = framePacket(10, noisyScreen(), &first, 4);
    auto pieces = frameDatagrams(whole);
    ASSERT_GE(pieces.size(), 4u);
    for (const Bytes& piece : pieces) {
        EXPECT_LE(piece.size(), kLongestFrameDatagram);
        auto read = readHostPacket(piece);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->kind, HostKind::piece);
        EXPECT_EQ(read->frame, 9u);
        EXPECT_EQ(read->pieces, static_cast<int>(pieces.size()));
    }
    // Backwards, with a copy of one and the next frame's first piece between.
    std::vector<Bytes> arriving(pieces.rbegin(), pieces.rend());
    // With four pieces the arrivals become 3, 3, frame 10's first, 2, 1, 0. The copy must not
    // count as a new piece, and the piece of a later frame must not throw away what is held of
    // frame 9.
    arriving.insert(arriving.begin() + 1, arriving[0]);
    arriving.insert(arriving.begin() + 2, frameDatagrams(other).front());
    FramePieces assembler;
    std::optional<Bytes> made;
    for (std::size_t i = 0; i < arriving.size(); ++i) {
        auto read = readHostPacket(arriving[i]);
        ASSERT_TRUE(read);
        auto got = assembler.take(*read);
        // The frame must come with the very last arrival and no sooner. One given early would mean
        // that the copy or the other frame's piece had been counted.
        if (i + 1 < arriving.size()) EXPECT_FALSE(got) << i;
        else made = got;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(*made, whole);

    // One piece missing: the frame never comes.
    FramePieces missingOne;
    // The first piece is the one left out, and the assembler must not give a frame from the rest,
    // however many have come.
    for (std::size_t i = 1; i < pieces.size(); ++i) EXPECT_FALSE(missingOne.take(*readHostPacket(pieces[i])));
}

TEST(FramePieces, APieceIsReadOnlyWhenItsPlaceIsAmongItsCount) {
    const auto pieces = frameDatagrams(framePacket(9, noisyScreen(), nullptr));
    ASSERT_GE(pieces.size(), 2u);
    const Bytes piece = pieces[1];  // kind, frame, base, index, count, bytes
    EXPECT_TRUE(readHostPacket(piece));
    // Places run from 0 to count - 1, so with four pieces the last is 3, and a place of 4 is
    // refused.
    EXPECT_FALSE(readHostPacket(with(piece, 9, piece[10])));  // index == count
    EXPECT_FALSE(readHostPacket(with(with(piece, 9, 0), 10, 1)));  // a frame of one piece
    EXPECT_FALSE(readHostPacket(Bytes(piece.begin(), piece.begin() + 11)));  // no bytes
    Bytes longer = pieces[0];
    // resize fills up with zeros to one byte over the limit, so the header is still that of a good
    // piece and the length alone is refused.
    longer.resize(kLongestFrameDatagram + 1);
    EXPECT_FALSE(readHostPacket(longer));
}

TEST(Frames, AFrameDamagedAnywhereLeavesThePictureAsItWas) {
    const Screen first = graphicsScreen(2);
    Bytes packet = framePacket(1, first, nullptr);
    const Screen before = graphicsScreen(7);
    // The damage begins past the opening bytes and strikes every third one. The exclusive or with
    // 0x5a changes whatever byte it meets, so no round passes on an undamaged packet.
    for (std::size_t at = 11; at < packet.size(); at += 3) {
        Bytes damaged = packet;
        damaged[at] ^= 0x5a;
        Screen shown = before;
        // A changed byte may still give a frame that can be unpacked, and that is allowed. What
        // must hold is all or nothing: unless the answer is yes, no pixel has changed, so
        // applyFrame cannot unpack straight into the picture and give up halfway.
        if (applied(damaged, shown, nullptr) != FrameApplied::yes) {
            EXPECT_EQ(shown.pixels, before.pixels) << at;
        }
    }
    Screen shown = before;
    // The two stages share the work: a frame whose contents fall short is still read as a packet
    // and found damaged by applyFrame, while the ten bytes below are too few even for
    // readHostPacket.
    EXPECT_EQ(applied(cut(packet), shown, nullptr), FrameApplied::damaged);
    EXPECT_EQ(shown.pixels, before.pixels);
    EXPECT_FALSE(readHostPacket(Bytes(packet.begin(), packet.begin() + 10)));
}

TEST(HostPackets, ToneTimesAndEndStatusComeThrough) {
    auto tone = readHostPacket(tonePacket(1234.5, 55.25, 440));
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->kind, HostKind::tone);
    EXPECT_DOUBLE_EQ(tone->startMs, 1234.5);
    EXPECT_DOUBLE_EQ(tone->durationMs, 55.25);
    EXPECT_DOUBLE_EQ(tone->frequencyHz, 440);
    auto end = readHostPacket(endPacket(3));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 3);
    // A welcome needs its role and eight bytes of token; this one stops after a byte that is no
    // role.
    EXPECT_FALSE(readHostPacket(Bytes{static_cast<std::uint8_t>(HostKind::welcome), 7}));
}

TEST(HostPackets, AWelcomeGivesTheRoleAndAResumeToken) {
    const Bytes bytes = welcomePacket(Role::player, 0x0102030405060708u);
    auto welcome = readHostPacket(bytes);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->kind, HostKind::welcome);
    EXPECT_EQ(welcome->role, Role::player);
    EXPECT_EQ(welcome->token, 0x0102030405060708u);
    EXPECT_EQ(readHostPacket(welcomePacket(Role::watcher, 5))->role, Role::watcher);
    // In turn: a token cut short, a byte too many, a role byte of 3, a token of 0, and a role with
    // no token after it.
    for (const Bytes& bad : {cut(bytes), plus(bytes, 0), with(bytes, 1, 3), welcomePacket(Role::player, 0),
                             Bytes{static_cast<std::uint8_t>(HostKind::welcome), 1}})
        EXPECT_FALSE(readHostPacket(bad));
    std::set<ResumeToken> tokens;
    // The tokens must differ, and 0 must not be among them, since the reader refuses a welcome
    // that carries it.
    for (int i = 0; i < 100; ++i) tokens.insert(makeResumeToken());
    EXPECT_EQ(tokens.size(), 100u);
    EXPECT_FALSE(tokens.contains(0));
}

// The bytes are written out as numbers, so a change in the order of the RemoteInput values or of
// the kinds fails here, before two programs misread each other.
TEST(HostPackets, RemoteInputSaysWhatTheGameWantsOfTheSecondPlayer) {
    const struct {
        RemoteInput remote;
        std::uint8_t byte;
    } cases[] = {{RemoteInput::none, 0}, {RemoteInput::typing, 1}, {RemoteInput::upDown, 2}};
    for (const auto& c : cases) {
        const Bytes bytes = remoteInputPacket(c.remote);
        EXPECT_EQ(bytes, (Bytes{6, c.byte}));
        auto packet = readHostPacket(bytes);
        ASSERT_TRUE(packet);
        EXPECT_EQ(packet->kind, HostKind::remoteInput);
        EXPECT_EQ(packet->remote, c.remote);
        EXPECT_FALSE(readHostPacket(plus(bytes, 0)));
    }
    // The values end at 2, so 3 is refused rather than turned into a RemoteInput that has no name;
    // a kind without a value is refused too.
    EXPECT_FALSE(readHostPacket(Bytes{6, 3}));
    EXPECT_FALSE(readHostPacket(Bytes{6}));
}

// A joiner of this version reads every refusal, and from one saying the
// versions differ, the host's version.
TEST(HostPackets, EveryRefusalIsReadAndOnlyWhole) {
    // A new Refusal has to be added to this list by hand to be checked.
    for (Refusal refusal : {Refusal::wrongCode, Refusal::full, Refusal::tooManyTries, Refusal::versionDiffers}) {
        const Bytes bytes = refusedPacket(refusal);
        auto packet = readHostPacket(bytes);
        ASSERT_TRUE(packet) << int(refusal);
        EXPECT_EQ(packet->kind, HostKind::refused);
        EXPECT_EQ(packet->refusal, refusal);
        EXPECT_FALSE(readHostPacket(plus(bytes, 0))) << int(refusal);
        EXPECT_FALSE(readHostPacket(cut(bytes))) << int(refusal);
    }
    EXPECT_EQ(readHostPacket(refusedPacket(Refusal::versionDiffers))->hostVersion, kProtocolVersion);
    // Neither 5 nor 0 is the code of a refusal, so neither may be read as one.
    EXPECT_FALSE(readHostPacket(Bytes{static_cast<std::uint8_t>(HostKind::refused), 5}));
    EXPECT_FALSE(readHostPacket(Bytes{static_cast<std::uint8_t>(HostKind::refused), 0}));
}

}  // namespace
}  // namespace platform::net
