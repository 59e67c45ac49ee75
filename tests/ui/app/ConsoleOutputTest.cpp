// The Windows program's answer to --help when started from a console
// window: this test makes a console of its own (Wine shows consoles only on
// a display, so tests/windows/console.sh runs it on a virtual one) and
// starts the program in it as a console window does.
#include <windows.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QStringList>
#include <string>

#include "ui/app/CommandLine.h"

namespace kr::ui {
namespace {

// What a console holds from `from` to its cursor, row by row, each row
// without the blanks at its end.
QStringList ConsoleRows(HANDLE console, COORD from) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console, &info)) return {};
  QStringList rows;
  for (SHORT y = from.Y; y <= info.dwCursorPosition.Y; ++y) {
    std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console, cells.data(), info.dwSize.X, COORD{0, y}, &read);
    cells.resize(read);
    QString row = QString::fromStdWString(cells);
    while (row.endsWith(QLatin1Char(' '))) row.chop(1);
    rows << row;
  }
  while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
  return rows;
}

// Started from a Japanese console window (code page 932), the program, which
// has windows only, writes into that console: the text shows as it is, and
// the console keeps its code page.
TEST(ConsoleOutput, IntoTheConsoleOfTheProgramThatStartedIt) {
  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  struct Release {
    ~Release() { FreeConsole(); }
  } release;
  ASSERT_TRUE(SetConsoleOutputCP(932));
  const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(console, INVALID_HANDLE_VALUE);
  // Wide enough that no line of the text wraps.
  SetConsoleScreenBufferSize(console, COORD{200, 300});
  CONSOLE_SCREEN_BUFFER_INFO before;
  ASSERT_TRUE(GetConsoleScreenBufferInfo(console, &before));

  // As a console window starts a program: no handles of its own given.
  std::wstring line = L"\"" + QDir::toNativeSeparators(QStringLiteral(KANAROLL_PROGRAM)).toStdWString() + L"\" --help";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  ASSERT_EQ(WaitForSingleObject(process.hProcess, 60000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  EXPECT_EQ(code, 0u);

  QStringList expected = QString::fromStdString(UsageText()).split(QLatin1Char('\n'));
  while (!expected.isEmpty() && expected.last().isEmpty()) expected.removeLast();
  EXPECT_EQ(ConsoleRows(console, before.dwCursorPosition).join(QLatin1Char('\n')).toStdString(),
            expected.join(QLatin1Char('\n')).toStdString());
  EXPECT_EQ(GetConsoleOutputCP(), 932u);
  CloseHandle(console);
}

}  // namespace
}  // namespace kr::ui
