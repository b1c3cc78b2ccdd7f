// Replacing a file whole: the new content is made in full in a temporary file
// beside it, which then takes the file's name in one step, so that at every
// moment the name holds either the old content or the new one, whole. A
// failure leaves the old file as it was and nothing beside it; a run killed
// part way leaves at most a temporary, which the next replacement of the same
// file removes. The caller picks the rules and words the failures itself.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace platform {

struct ReplaceRules {
    // The name is the user's to point anywhere: a link there is followed
    // (through further links) to the file it leads to, which gets the content
    // while the link stays, and whatever holds the name itself but a folder
    // (or, on Windows, a device) is replaced. Behind a link only a regular
    // file, or none, is replaced, since taking a device or a pipe away would
    // take it from everybody else.
    // Without this, only a regular file, or none, may hold the name.
    bool followLinks = false;
    // A file that nobody may write (no write permission bit, read-only on
    // Windows) is refused, the superuser too, and a replaced file's permission
    // bits go to the new one. Without this the new file gets the usual ones
    // (0666 less the creation mask, the folder's on Windows).
    bool keepPermissions = false;
    // The content and the rename are flushed to the disk before the call
    // returns, so that they survive a power cut.
    bool durable = false;
};

struct ReplaceFailure {
    enum class Cause {
        takenByLink,   // a link holds the name and links are not followed
        takenByOther,  // something the rules refuse holds the name (a folder, a pipe)
        diskFull,      // the content did not fit
        refused,       // the system refused, for the reason in `error`
    };
    Cause cause;
    // The errno value of what the system said (on Windows the nearest one);
    // 0 for a name taken.
    int error = 0;
};

// Puts `content` in the file at `path` by `rules`; the failure, if any.
[[nodiscard]] std::optional<ReplaceFailure> replaceFile(const std::filesystem::path& path, std::string_view content,
                                                        const ReplaceRules& rules);

// Removes the temporaries of this process's replacements that are under way,
// for a handler of a signal that ends the process: async-signal-safe, and
// nothing is replaced any more after it. On Windows, whose temporaries are
// marked for deletion while they are filled, it does nothing.
void removeTemporariesNow();

// The name of the file that the temporary called `name` was made for, beside
// it; nothing when `name` is no temporary's.
std::optional<std::filesystem::path> fileOfTemporary(const std::filesystem::path& name);

// Removes from `folder` the temporaries that runs no longer going on left
// behind for the files that `wanted` accepts, asked with each temporary's path
// and its file's name. Only regular files are removed; what cannot be removed
// stays, and never stands in the way of a new run.
void removeStaleTemporaries(const std::filesystem::path& folder,
                            const std::function<bool(const std::filesystem::path& temporary,
                                                     const std::filesystem::path& fileName)>& wanted);

// A replacement in two steps, for files that go together: each made ready
// first, when all that could fail for want of room fails, then each put in
// place. Ready, the content is whole in a temporary beside the file, which
// still holds its old content; the temporary goes with the object unless it
// was put in place.
class PreparedReplacement {
public:
    struct State;  // each system's own
    explicit PreparedReplacement(std::unique_ptr<State> state);
    PreparedReplacement(PreparedReplacement&&) noexcept;
    PreparedReplacement& operator=(PreparedReplacement&&) noexcept;
    ~PreparedReplacement();

    // Moves the content into place in one step (whatever took the name
    // meanwhile is refused as it would have been before); the failure, if
    // any, leaves the old file as it was. Once only.
    [[nodiscard]] std::optional<ReplaceFailure> putInPlace();

private:
    std::unique_ptr<State> state_;
};

// The first step of replaceFile: the content made ready to replace the file
// at `path` by `rules`, or the failure, which leaves nothing beside the file.
[[nodiscard]] std::variant<PreparedReplacement, ReplaceFailure> prepareReplacement(const std::filesystem::path& path,
                                                                                   std::string_view content,
                                                                                   const ReplaceRules& rules);

}  // namespace platform
