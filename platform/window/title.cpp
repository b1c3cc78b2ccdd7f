// The window's title (see title.h).
#include "platform/window/title.h"

namespace platform {

namespace {

void addNote(std::string& title, std::string_view note) {
    // An empty note leaves no "()" behind, so windowTitle can pass each one unchecked.
    if (note.empty()) return;
    title += " (";
    title += note;
    title += ')';
}

}  // namespace

std::string windowTitle(std::string_view title, const TitleNotes& notes) {
    std::string shown(title);
    // The order of these calls is the order shown: paused and muted give "title (paused) (muted)".
    addNote(shown, notes.paused ? "paused" : "");
    addNote(shown, notes.muted ? "muted" : "");
    addNote(shown, notes.network);
    addNote(shown, notes.screenshot);
    addNote(shown, notes.notice);
    return shown;
}

}  // namespace platform
