// Helpers for the dialog tests.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>

#include "ui/prompts/Prompts.h"

namespace kr::ui::test {

// The next widget in the focus chain that Tab stops at.
inline QWidget* NextTabStop(QWidget* w) {
  do w = w->nextInFocusChain();
  while (!(w->focusPolicy() & Qt::TabFocus));
  return w;
}

// A test whose notices and errors are recorded instead of shown, and which
// must use every answer it queued.
class RecordedPromptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prompts::reset();
    Prompts::setRecording(true);
  }
  void TearDown() override {
    EXPECT_FALSE(Prompts::hasPendingAnswers());
    Prompts::setRecording(false);
    Prompts::reset();
  }
};

}  // namespace kr::ui::test
