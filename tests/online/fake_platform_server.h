#pragma once
// A scripted stand-in for the platform's server on 127.0.0.1 (a free port), which cannot be had
// here. A test gives it a transcript of steps; its own thread accepts the client's connections
// and plays the steps in order: send text (whole or split across TCP segments), send a greeting
// of a chosen length with a chosen key, expect a client line (descrambled with the test table
// and the greeting's key) or the plain identification line, expect silence, close or reset.
// The first expectation that fails stops the transcript with a description.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "online/line_scrambler.h"

namespace online_test {

using namespace std::chrono_literals;

// The substitution table and identification text of the tests (not the platform's).
online::SubstitutionTable TestTable();
inline constexpr const char* kTestClientId = "QORVEL-TEST01";
// The client data file of the tests, pointing both servers at the loopback address.
std::string TestClientDataText();

// Inverts the line form for the given key and table (CR LF not included).
std::string Descramble(std::string_view wire, const online::ScrambleKey& key, const online::SubstitutionTable& table);

class FakePlatformServer {
public:
    struct Step {
        enum Kind {
            Accept,
            Send,
            SendSplit,
            Greeting,
            ExpectLine,
            ExpectClientId,
            ExpectNothing,
            ExpectClose,
            Close,
            Reset,
            Until,
            Call,
            Answer
        };
        Kind kind = Accept;
        std::string text;                   // sent text, or the expected line
        int number = 0;                     // greeting length, split pieces
        online::ScrambleKey key{};          // greeting key
        std::chrono::milliseconds time{0};  // silence
        std::function<bool()> condition;    // Until: waited for; Call: run once
        // Answer: given each client line in turn; what it puts in the reply is sent, and the step
        // ends when it returns true.
        std::function<bool(const std::string& line, std::string& reply)> answer;
    };

    FakePlatformServer();
    ~FakePlatformServer();

    int Port() const { return m_port; }

    // Plays the steps on the server's thread; Finish waits for the end of the transcript.
    void Play(std::vector<Step> steps);
    // Empty when every step passed; else what failed first. Waits up to timeout.
    std::string Finish(std::chrono::milliseconds timeout = 30s);
    bool Finished() const;
    // Every client line received so far, descrambled (the identification line as "<id>").
    std::vector<std::string> Received() const;
    // The raw bytes of every client line received, CR LF included.
    std::vector<std::string> ReceivedWire() const;
    int Connections() const;

    // Transcript steps.
    static Step AcceptClient() { return Make(Step::Accept); }
    static Step SendText(std::string text) { return Make(Step::Send, std::move(text)); }
    static Step SendSplitText(std::string text, int pieces) { return Make(Step::SendSplit, std::move(text), pieces); }
    // A greeting of `length` bytes holding "client? :" with the key at offsets 2 to 5 (lengths
    // below 14 hold only filler), optionally asking "Is your client in english?".
    static Step SendGreeting(int length, online::ScrambleKey key, bool askEnglish = false);
    static Step Expect(std::string line) { return Make(Step::ExpectLine, std::move(line)); }
    static Step ExpectId() { return Make(Step::ExpectClientId); }
    static Step ExpectSilence(std::chrono::milliseconds time) { return Make(Step::ExpectNothing, {}, 0, time); }
    // The client closes the connection (its end of file arrives).
    static Step ExpectClientClose() { return Make(Step::ExpectClose); }
    static Step CloseConnection() { return Make(Step::Close); }
    static Step ResetConnection() { return Make(Step::Reset); }
    // Waits (up to 20 s) until the condition holds, so the client has reached a state.
    static Step WaitUntil(std::function<bool()> condition) {
        Step step = Make(Step::Until);
        step.condition = std::move(condition);
        return step;
    }
    // Runs an action of the test at this point of the transcript.
    static Step Run(std::function<void()> action) {
        Step step = Make(Step::Call);
        step.condition = [action = std::move(action)] {
            action();
            return true;
        };
        return step;
    }

    // Reads the client's lines (up to 20 s each) and gives each to answer, sending its replies,
    // until it says the exchange is over.
    static Step AnswerWith(std::function<bool(const std::string& line, std::string& reply)> answer) {
        Step step = Make(Step::Answer);
        step.answer = std::move(answer);
        return step;
    }

private:
    static Step Make(Step::Kind kind, std::string text = {}, int number = 0, std::chrono::milliseconds time = {}) {
        Step step;
        step.kind = kind;
        step.text = std::move(text);
        step.number = number;
        step.time = time;
        return step;
    }
    void RunSteps(std::vector<Step> steps);
    std::string Do(const Step& step);
    // The next line of the client (CR LF included); empty on time-out or close.
    std::string ReadLine(std::chrono::milliseconds timeout);
    void SendAll(std::string_view bytes);
    void DropConnection(bool reset);

    int m_listen = -1;
    int m_connection = -1;
    int m_port = 0;
    online::ScrambleKey m_key{};
    std::string m_buffered;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = true;
    std::string m_failure;
    std::vector<std::string> m_received;
    std::vector<std::string> m_wire;
    int m_connections = 0;
};

}  // namespace online_test
