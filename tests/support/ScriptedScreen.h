#pragma once
// A screen that records what the core shows and answers from a script.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/Screen.h"

namespace vx::test {

class ScriptedScreen : public Screen {
public:
    struct Message {
        std::string title, text;
        bool success;
    };

    void SystemMessageBox(const std::string& text, const std::string& title) override {
        systemBoxes.push_back({title, text, false});
    }
    void ShowMessage(const std::string& title, const std::string& text, bool success) override {
        messages.push_back({title, text, success});
    }
    // A question asked from onQuestion takes the window, as on the real screen: the one it
    // replaced gets "No" and uses no answer of the script.
    std::string AskYesNo(const std::string& question, Face face) override {
        questions.push_back(question);
        faces.push_back(face);
        const std::size_t asked = questions.size();
        if (onQuestion) onQuestion(question);
        if (questions.size() != asked || answers.empty()) return "No";
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    void SetStatusLine(StatusWindow w, int line, const std::string& text) override {
        statusLines[{w, line}] = text;
        statusLog.push_back(text);
    }
    void ShowStatus(StatusWindow w) override { shown[w] = true; }
    void HideStatus(StatusWindow w) override { shown[w] = false; }
    void SetProgress(int minimum, int maximum, int value) override {
        progressMin = minimum;
        progressMax = maximum;
        progressValue = value;
    }
    void SetProgressVisible(bool visible) override { progressVisible = visible; }
    std::string ReplySlot(StatusWindow w) override { return replySlots[w]; }
    void SetReplySlot(StatusWindow w, const std::string& text) override { replySlots[w] = text; }
    void DoEvents() override {
        ++turns;
        if (onDoEvents) onDoEvents();
        for (auto due = scheduled.find(turns); due != scheduled.end(); due = scheduled.find(turns)) {
            const std::function<void()> action = std::move(due->second);
            scheduled.erase(due);
            action();
        }
    }

    // Runs the action at the n-th turn to the window system from now (1: the next one), from
    // inside whatever operation gives that turn: what an operator's click at that moment does.
    void AtTurn(int n, std::function<void()> action) { scheduled.emplace(turns + n, std::move(action)); }

    std::vector<Message> systemBoxes, messages;
    std::vector<std::string> questions;
    std::vector<Face> faces;
    std::deque<std::string> answers;                 // replies to AskYesNo, in order ("No" when empty)
    std::function<void(const std::string&)> onQuestion;
    std::function<void()> onDoEvents;                // lets a test act "while the window system runs"
    std::map<std::pair<StatusWindow, int>, std::string> statusLines;
    std::vector<std::string> statusLog;
    std::map<StatusWindow, bool> shown;
    std::map<StatusWindow, std::string> replySlots;
    int progressMin = 0, progressMax = 0, progressValue = 0;
    bool progressVisible = false;
    int turns = 0;
    std::multimap<int, std::function<void()>> scheduled; // by the turn at which they run
};

} // namespace vx::test
