#pragma once
// The CLIPBOARD of an X display owned by the test: any text, control characters included, which no
// key can put there, is served to the program that pastes.

#include <memory>
#include <string>

namespace kqtest {

class ClipboardOwner {
public:
    explicit ClipboardOwner(const std::string& display);
    ~ClipboardOwner();

    // Owns the clipboard with `utf8` on it, answering from a thread of its own until another
    // program copies or the object ends; false when the display did not open or the server kept
    // another owner.
    bool Hold(const std::string& utf8);

private:
    struct Owner;
    std::unique_ptr<Owner> m_owner;
};

}  // namespace kqtest
