// The line input: the prompt and "? ", echoed typing with Backspace, Enter to
// finish, and "Redo from start" until the answer is one of the kind asked for
// (the parsing itself is in line_input.cpp).
#include "platform/forms/line_input.h"
#include "platform/services/platform.h"

namespace platform {

namespace {

bool isTypable(char c) {
    auto code = static_cast<unsigned char>(c);
    return code >= 32 && code != 127;
}

}  // namespace

// Typing until Enter. Extended keys and control keys other than Enter and
// Backspace do nothing, nor does typing beyond the longest answer.
std::string Platform::readAnswer() {
    std::string typed;
    for (;;) {
        std::string key = nextKey();
        if (key.size() != 1) continue;
        char c = key[0];
        if (c == keys::kEnter) {
            endLine();
            touch();
            return typed;
        }
        if (c == keys::kBackspace) {
            if (!typed.empty()) {
                typed.pop_back();
                eraseLastCharacter();
            }
        } else if (isTypable(c) && typed.size() < kMaxAnswerLength) {
            typed += c;
            printString(std::string_view(&c, 1));
        }
    }
}

void Platform::tellInputWanted(const InputWanted& wanted) {
    if (wanted == inputWanted_) return;
    inputWanted_ = wanted;
    backend_.inputWanted(wanted);
}

void Platform::openRemoteInput(RemoteInput remote, const RemoteUpDown& upDown) {
    InputWanted wanted = inputWanted_;
    wanted.remote = remote;
    wanted.upDown = remote == RemoteInput::upDown ? upDown : RemoteUpDown{};
    tellInputWanted(wanted);
}

// While the answer is typed the backend knows it is wanted (a phone shows its
// keyboard), and it knows no more when the answer is in, however it ends.
std::string Platform::askLine(std::string_view prompt, bool number) {
    printString(prompt);
    printString("? ");
    InputWanted typing = inputWanted_;
    typing.typing = true;
    typing.number = number;
    tellInputWanted(typing);
    struct Done {
        Platform& io;
        ~Done() {
            InputWanted wanted = io.inputWanted_;
            wanted.typing = wanted.number = false;
            io.tellInputWanted(wanted);
        }
    } done{*this};
    return readAnswer();
}

void Platform::redoFromStart() { printString("Redo from start", true); }

std::string Platform::inputLine(std::string_view prompt) {
    for (;;) {
        if (auto answer = parseTextAnswer(askLine(prompt, false))) return *answer;
        redoFromStart();
    }
}

void Platform::inputLine(std::string_view prompt, float& answer) {
    for (;;) {
        if (auto value = parseRealAnswer(askLine(prompt, true))) {
            answer = *value;
            return;
        }
        redoFromStart();
    }
}

void Platform::inputLine(std::string_view prompt, std::int32_t& answer) {
    for (;;) {
        if (auto value = parseIntegerAnswer(askLine(prompt, true))) {
            answer = *value;
            return;
        }
        redoFromStart();
    }
}

}  // namespace platform
