// Replacing a file whole under the two sets of rules its callers use: an
// output of the program's own (links and anything but a regular file refused,
// the usual permission bits) and the user's file (links followed, permissions
// kept and counted).
#include "platform/output/replace_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using platform::ReplaceFailure;
using platform::ReplaceRules;
using testing_support::ScratchFolder;
using Cause = ReplaceFailure::Cause;

// The two contents differ, so reading a file back tells whether the old one survived or the new
// one took its place.
const std::string kOld = "old\n";
const std::string kNew = "new content\n";
// Left at the defaults, these rules make the cases below expect a link to be refused and the old
// permission bits to be dropped.
const ReplaceRules kOutput{};
const ReplaceRules kUsersFile{.followLinks = true, .keepPermissions = true, .durable = true};

// The mask can be read only by setting it, so it is set to 0 and put back at once. It belongs to
// the whole process: a file created between the two calls would have no bits masked.
mode_t currentUmask() {
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// What holds the name "file" before; "away" beside it is for a link's target.
struct RuleCase {
    // Goes into the trace message of each run, to tell the cases apart.
    const char* what;
    void (*prepare)(const ScratchFolder& folder);
    // One expectation for each set of rules; a value is the cause the refusal must give.
    std::optional<Cause> asOutput, asUsersFile;  // nothing: replaced
    // Empty where both sets of rules refuse, as nothing is read through it then.
    const char* gets;  // the name that holds the new content once replaced
};

// The mode is set after writing because the mask would cut the bits given at creation; chmod sets
// them exactly.
void oldFile(const ScratchFolder& folder, const std::string& name, mode_t mode) {
    folder.write(name, kOld);
    chmod((folder / name).c_str(), mode);
}

// The links hold the bare name "away", which resolves against the folder the link is in, so their
// target stays inside the scratch folder.
const RuleCase kRuleCases[] = {
    {"nothing", [](const ScratchFolder&) {}, std::nullopt, std::nullopt, "file"},
    {"a regular file", [](const ScratchFolder& f) { oldFile(f, "file", 0640); }, std::nullopt, std::nullopt, "file"},
    {"a link to a file",
     [](const ScratchFolder& f) {
         oldFile(f, "away", 0640);
         fs::create_symlink("away", f / "file");
     },
     Cause::takenByLink, std::nullopt, "away"},
    {"a dangling link", [](const ScratchFolder& f) { fs::create_symlink("away", f / "file"); }, Cause::takenByLink,
     std::nullopt, "away"},
    {"a link to a pipe",
     [](const ScratchFolder& f) {
         mkfifo((f / "away").c_str(), 0644);
         fs::create_symlink("away", f / "file");
     },
     Cause::takenByLink, Cause::takenByOther, ""},
    {"a pipe", [](const ScratchFolder& f) { mkfifo((f / "file").c_str(), 0644); }, Cause::takenByOther,
     std::nullopt, "file"},
    {"a folder", [](const ScratchFolder& f) { fs::create_directory(f / "file"); }, Cause::takenByOther,
     Cause::takenByOther, ""},
};

TEST(ReplaceFile, WhatHoldsTheNameIsReplacedOrRefusedByTheRules) {
    for (const auto& c : kRuleCases) {
        // Both sets of rules run on each case, each in a fresh folder, since a replacement under
        // the first would change what the second finds.
        for (const auto& [rules, expected] : {std::pair{kOutput, c.asOutput}, std::pair{kUsersFile, c.asUsersFile}}) {
            SCOPED_TRACE(std::string(c.what) + (rules.followLinks ? ", as the user's file" : ", as an output"));
            ScratchFolder folder;
            c.prepare(folder);
            // symlink_status looks at the name itself, not at a link's target, so a link that
            // became a regular file would show as a change of kind after a refusal.
            const auto kindBefore = fs::symlink_status(folder / "file").type();

            auto failure = platform::replaceFile(folder / "file", kNew, rules);
            // Ends the test on a mismatch, so `*expected` below is read only when it holds a
            // cause.
            ASSERT_EQ(failure.has_value(), expected.has_value());
            if (failure) {
                EXPECT_EQ(failure->cause, *expected);
                EXPECT_EQ(fs::symlink_status(folder / "file").type(), kindBefore);
            } else {
                // For a followed link this reads "away" directly. Reading through "file" would
                // also succeed if the link itself had been replaced by a regular file.
                EXPECT_EQ(folder.read(c.gets), kNew);
            }
            // No case creates a dot name, so one found here was left behind by the replacement,
            // whether it succeeded or was refused.
            for (const auto& name : folder.names()) EXPECT_FALSE(name.starts_with(".")) << name;
        }
    }
}

TEST(ReplaceFile, PermissionBitsAreKeptOnlyForTheUsersFile) {
    // The bits a newly created file gets: with a mask of 022, 0666 becomes 0644, which differs
    // from the 0604 the old file has. The braced list below needs pairs of one type, hence
    // `mode_t{0604}` beside this `mode_t`.
    const mode_t usual = 0666 & ~currentUmask();
    for (const auto& [rules, wanted] : {std::pair{kOutput, usual}, std::pair{kUsersFile, mode_t{0604}}}) {
        ScratchFolder folder;
        oldFile(folder, "file", 0604);
        ASSERT_FALSE(platform::replaceFile(folder / "file", kNew, rules));
        EXPECT_EQ(folder.mode("file"), wanted) << rules.keepPermissions;
    }
}

// On POSIX, putting another file under a name takes write permission on the folder, not on the old
// file. Mode 0444 therefore stops the replacement only under the rules that make permissions
// count.
TEST(ReplaceFile, AFileNobodyMayWriteIsRefusedOnlyAsTheUsersFile) {
    ScratchFolder folder;
    oldFile(folder, "file", 0444);
    auto failure = platform::replaceFile(folder / "file", kNew, kUsersFile);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause, Cause::refused);
    EXPECT_EQ(failure->error, EACCES);
    EXPECT_EQ(folder.read("file"), kOld);

    // The same file serves again, still 0444 and still with its old content, because the refusal
    // changed nothing.
    ASSERT_FALSE(platform::replaceFile(folder / "file", kNew, kOutput));
    EXPECT_EQ(folder.read("file"), kNew);
}

// The prepared replacement lives in the inner block, so it is destroyed before the last two
// checks. They would catch a file left in the folder by its destructor, both after a drop and
// after a put.
TEST(ReplaceFile, APreparedReplacementChangesNothingUntilPutInPlaceAndLeavesNothingWhenDropped) {
    for (bool put : {false, true}) {
        SCOPED_TRACE(put ? "put in place" : "dropped");
        ScratchFolder folder;
        folder.write("file", kOld);
        {
            auto prepared = platform::prepareReplacement(folder / "file", kNew, kOutput);
            // Guards the std::get below, which would throw if the preparation had given a failure
            // instead.
            ASSERT_TRUE(std::holds_alternative<platform::PreparedReplacement>(prepared));
            EXPECT_EQ(folder.read("file"), kOld);
            if (put) {
                auto& replacement = std::get<platform::PreparedReplacement>(prepared);
                EXPECT_FALSE(replacement.putInPlace());
                EXPECT_EQ(folder.read("file"), kNew);
                // A replacement can be put in place once. The second call must report a failure,
                // and the new content must still be there afterwards.
                auto again = replacement.putInPlace();
                ASSERT_TRUE(again) << "put in place twice";
                EXPECT_EQ(again->cause, Cause::refused);
            }
        }
        EXPECT_EQ(folder.read("file"), put ? kNew : kOld);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"file"});
    }
}

// The name is free during preparation and becomes a link before the put, so the check of what
// holds the name has to be made again in putInPlace. The link's target exists with old content,
// which would show if the link were followed.
TEST(ReplaceFile, APreparedReplacementRefusesWhatTookTheNameMeanwhile) {
    ScratchFolder folder;
    auto prepared = platform::prepareReplacement(folder / "file", kNew, kOutput);
    ASSERT_TRUE(std::holds_alternative<platform::PreparedReplacement>(prepared));
    folder.write("away", kOld);
    fs::create_symlink("away", folder / "file");
    auto failure = std::get<platform::PreparedReplacement>(prepared).putInPlace();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->cause, Cause::takenByLink);
    EXPECT_TRUE(fs::is_symlink(folder / "file"));
    EXPECT_EQ(folder.read("away"), kOld);
}

// A bare name has an empty parent path, so the folder to work in cannot be taken from it as it
// stands. The current folder belongs to the whole process and is put back before the checks, so a
// failed one does not affect later tests.
TEST(ReplaceFile, ABareNameIsReplacedInTheCurrentFolder) {
    ScratchFolder folder;
    folder.write("file", kOld);
    const fs::path before = fs::current_path();
    fs::current_path(folder.path());
    auto failure = platform::replaceFile("file", kNew, kOutput);
    fs::current_path(before);
    EXPECT_FALSE(failure);
    EXPECT_EQ(folder.read("file"), kNew);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"file"});
}

}  // namespace
