#pragma once
// The identification dialogue with an engine: the banner lines it prints by itself, the
// handshake, and its answers until it counts as identified or the time limits run out.
// The same dialogue runs on the probe pipe when an engine is added and on a side's pipe when
// an engine is loaded for play; the channel says where its lines go and come from.

#include <functional>
#include <string>
#include <vector>

struct EngineIdentity {
    int protocol = 0;  // 0 unknown, 1 UCI, 2 UCCI, 3 the third protocol (only when loading)
    std::string name;
    std::string copyright;
    std::string author;
    std::string user;
    // The options it offered ("option ..." lines), by name in lower case: only these are set.
    std::vector<std::string> options;
    // A UCI engine of many variants that offered "UCI_Variant" with xiangqi among its values: it
    // plays xiangqi once told so, and writes ranks 1 to 10.
    bool variantXiangqi = false;
};

// A banner of the form name " by " author of the "Gorse" family.
bool IsGorseBanner(const std::string& line);

class EngineDialogue {
public:
    enum class Mode { Add, Load };
    struct Channel {
        std::function<void(const std::string&)> write;
        std::function<bool(std::string&)> read;  // one line without waiting; false when none
        std::function<void()> pump;
        // The engine has ended and said all it had to say: nothing more will come. May be empty.
        std::function<bool()> ended;
    };

    // protocol: 0 to find it out; nonzero when the caller already knows it.
    EngineDialogue(Mode mode, int protocol, Channel channel);

    // Two reads of what the engine prints before it is sent anything.
    void RunBanner();
    // "uci" or "ucci" for a known protocol, both ("ucci" first) for an unknown one.
    void SendHandshake();
    // The answer loop; true when the engine identified itself with a protocol. It gives up at
    // once when the engine ends or the program quits.
    bool RunAnswers();
    // One answer line; true when the engine counts as identified.
    bool Answer(const std::string& line);

    const EngineIdentity& Result() const { return m_id; }
    // Both handshakes were sent: an engine that speaks both may have switched to the second.
    bool ProbedBoth() const { return m_probedBoth; }
    // While loading, an engine of the third protocol announces itself with this banner.
    bool AnnouncedMultipleInit() const { return m_multipleInit; }

private:
    bool Ended() const;
    void SetProtocol(int p);
    void SplitBy(const std::string& line);
    void TakeIdName(const std::string& rest);
    void TakeIdLine(const std::string& line);
    void TakeOptionLine(const std::string& line);

    Mode m_mode;
    bool m_probedBoth = false;
    bool m_multipleInit = false;
    Channel m_channel;
    EngineIdentity m_id;
};
