// An error handler for tests: records every raised error and answers with a
// scripted sequence of choices, plus the Services bundle that the store takes.
#pragma once

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/call_frames.h"
#include "core/error.h"
#include "core/keyboard_check.h"
#include "core/services.h"

namespace zolm::test {

enum class Answer { Retry, Default, Quit };

class ScriptedErrors final : public ErrorHandler {
 public:
  // Answers given in order, one per raise. When the script has run out, the
  // answer is Default where the record allows it and Quit otherwise.
  void script(std::initializer_list<Answer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
  }

  // Behaves like the error report: counts the tries of a retryable record,
  // gives Default without asking for an open refused because another process
  // holds the file, and throws RunStop{1} for Quit. Answering Retry or
  // Default where the record does not allow it fails the test.
  Choice raise(ErrorRecord& error) override {
    if (error.can_retry) ++error.tries;
    raised.push_back(error);
    if (error.generic_code == 21 && error.os_code == 32 && error.can_default) {
      ++silent;
      return Choice::Default;
    }
    Answer answer = error.can_default ? Answer::Default : Answer::Quit;
    if (!answers_.empty()) {
      answer = answers_.front();
      answers_.pop_front();
    }
    if (answer == Answer::Retry) {
      EXPECT_TRUE(error.can_retry) << "Retry answered to a record without Retry";
      if (error.can_retry) return Choice::Retry;
    }
    if (answer == Answer::Default) {
      EXPECT_TRUE(error.can_default) << "Default answered to a record without Default";
      if (error.can_default) return Choice::Default;
    }
    ++quits;
    throw RunStop{1};
  }

  // "DBFNTX/1001" and so on, one per raised error, in order.
  std::vector<std::string> codes() const {
    std::vector<std::string> out;
    for (const ErrorRecord& e : raised) out.push_back(e.subsystem + "/" + std::to_string(e.subcode));
    return out;
  }

  std::vector<ErrorRecord> raised;
  int silent = 0;  // opens given up without asking (file held by another process)
  int quits = 0;

 private:
  std::deque<Answer> answers_;
};

// Everything the store needs from a run, with scripted errors and no console.
struct TestServices {
  ScriptedErrors errors;
  CallFrames frames;
  NoKeyboardCheck keyboard;
  Services services{errors, frames, keyboard};

  TestServices() = default;
  TestServices(const TestServices&) = delete;
  TestServices& operator=(const TestServices&) = delete;
};

}  // namespace zolm::test
