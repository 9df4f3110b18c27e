#pragma once
// A throw-away program folder for the engine tests, with helpers to place fake engines in it
// and to ask the sqlite3 command-line tool about its databases.

#include <string>
#include <vector>

class TestFolder {
public:
    TestFolder();
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder with its trailing '/'.
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + name; }

    // Copies the fake engine to <name> (a path below the folder) with its script beside it;
    // returns the engine's full path.
    std::string addFakeEngine(const std::string& name, const std::string& script) const;
    // Copies the strict engine to <name> with its set-up beside it; returns its full path.
    std::string addStrictEngine(const std::string& name, const std::string& setup) const;
    // The lines the strict engine at that path found its protocol does not allow ("why: line").
    static std::vector<std::string> violations(const std::string& enginePath);
    // Every line the fake engine at that path has received so far.
    static std::vector<std::string> received(const std::string& enginePath);

    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;

private:
    std::string m_path;
};

// Runs the sqlite3 tool on a database with one command and returns its output.
std::string Sqlite3(const std::string& database, const std::string& command);
