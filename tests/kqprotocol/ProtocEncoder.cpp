/*
 * Encodes protobuf text by running protoc through the shell, and turns byte strings into spaced
 * hex and back. ProtocEncode keeps protoc's input, output and messages in three temporary files:
 * it writes the first before the command runs and reads one of the others after it. The files are
 * removed on every return path.
 */
#include "ProtocEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A temporary file that is removed when the test is done with it; tests run in parallel.
class TempFile {
public:
    // mkstemp creates the file and fills in the name; only the name is kept. On failure the path
    // stays empty, which ProtocEncode checks.
    TempFile() {
        char name[] = "/tmp/kqprotocol_test_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) {
            close(fd);
            m_path = name;
        }
    }
    ~TempFile() {
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    // A copy would unlink the file while the other object still uses it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool ProtocEncode(const std::string& file, const std::string& type, const std::string& text, std::string& bytes,
                  std::string& error) {
    TempFile input, output, messages;
    if (input.path().empty() || output.path().empty() || messages.path().empty()) {
        error = "cannot create temporary files";
        return false;
    }
    // The unnamed stream closes at the end of this statement, so the text is on file before protoc
    // reads it.
    std::ofstream(input.path(), std::ios::binary) << text;
    std::string command = std::string("'") + KQ_PROTOC + "' -I'" + KQ_PROTO_DIR + "' --encode=" + type + " '" +
                          KQ_PROTO_DIR + "/" + file + "' <'" + input.path() + "' >'" + output.path() + "' 2>'" +
                          messages.path() + "'";
    int status = std::system(command.c_str());
    // WEXITSTATUS means something only after a normal exit, so a failed launch and death by signal
    // are ruled out first.
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "protoc failed: " + ReadFile(messages.path());
        return false;
    }
    bytes = ReadFile(output.path());
    return true;
}

std::string ToHex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that 0xff gives the indexes 15 and 15 and not a negative one.
    for (unsigned char c : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += digits[c >> 4];
        hex += digits[c & 0x0F];
    }
    return hex;
}

std::string FromHex(const std::string& hex) {
    std::string bytes;
    std::string digits;
    for (char c : hex) {
        if (c == ' ') continue;
        digits += c;
        // A byte is made from each pair of digits; a lone last digit yields none, and stoi throws
        // when a pair does not start with a hex digit.
        if (digits.size() == 2) {
            bytes += static_cast<char>(std::stoi(digits, nullptr, 16));
            digits.clear();
        }
    }
    return bytes;
}
