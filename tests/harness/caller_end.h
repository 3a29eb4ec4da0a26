#pragma once
// The far end of a caller's connection for end-to-end tests, as a BBS hands it to a door on
// standard input and output: a socket pair or a pair of pipes. The test types on it, reads
// what the door sent, and can hang up.
#include <string>
#include <string_view>

namespace ballotix::test {

enum class CallerEndKind { kSocketPair, kPipes };

class CallerEnd {
  public:
    explicit CallerEnd(CallerEndKind kind);
    ~CallerEnd();
    CallerEnd(const CallerEnd&) = delete;
    CallerEnd& operator=(const CallerEnd&) = delete;

    bool ok() const { return ok_; }
    // The door's ends, for PtyRunner::childStdin / childStdout.
    int doorInput() const { return doorIn_; }
    int doorOutput() const { return doorOut_; }
    // Closes the door's ends in this process once the child has them.
    void ReleaseDoorEnds();

    void Write(std::string_view keys);
    // Reads until what arrived (since the start) contains text, or timeoutMs passed.
    bool WaitFor(std::string_view text, int timeoutMs);
    // Reads what arrives within ms; false once the door has closed its end.
    bool ReadFor(int ms);
    const std::string& Received() const { return received_; }
    // The caller hangs up: both of this side's ends close.
    void HangUp();

  private:
    bool ok_ = false;
    int doorIn_ = -1, doorOut_ = -1;  // the door reads doorIn_, writes doorOut_
    int myWrite_ = -1, myRead_ = -1;
    std::string received_;
};

}  // namespace ballotix::test
