// What only the registry backend does: the UTF-16 crossing of texts.
#include <gtest/gtest.h>

#include <windows.h>

#include "base/Error.h"
#include "settings/PreferenceStore.h"
#include "tests/settings/PreferenceBackends.h"

namespace kr::test {
namespace {

// Windows keeps registry text as UTF-16, so a text must be decodable before it can cross over.
TEST(RegistryPreferencesTest, TextsThatAreNotUtf8CannotBeStored) {
  RegistryBackend env;
  PreferenceStore store(env.backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
  // 0x94 is a UTF-8 continuation byte with no lead byte before it, so the path cannot be decoded.
  EXPECT_THROW(store.StoreText("Recent0", "C:\\\x94\x6E.kr"), Error);  // Shift-JIS bytes
  // The refusal has to come before anything is written, so no empty or partial value may be left.
  EXPECT_FALSE(store.HasValue("Recent0"));
}

TEST(RegistryPreferencesTest, TextsAreStoredAsUtf16) {
  RegistryBackend env;
  {
    PreferenceStore store(env.backend);
    ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
    store.StoreText("Recent0", "C:\\馬\\é.kr");
  }
  HKEY key;
  // The base is widened char by char, which is right only while it is plain ASCII.
  const std::wstring path = std::wstring(env.base.begin(), env.base.end()) + L"\\software\\Hx\\KR";
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key), ERROR_SUCCESS);
  wchar_t data[64] = {};
  DWORD type = 0;
  // The size goes in and comes out in bytes, not in characters.
  DWORD size = sizeof data;
  // Registry value names ignore case, so "recent0" finds what was stored as "Recent0".
  ASSERT_EQ(RegQueryValueExW(key, L"recent0", nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  // Building a wstring stops at the first NUL, so this cannot show whether the terminator was
  // stored; the size can: nine characters and the NUL make 20 bytes.
  EXPECT_EQ(std::wstring(data), L"C:\\\x99AC\\\xE9.kr");
  // With the terminating NUL, which every reader of the registry expects.
  EXPECT_EQ(size, sizeof(L"C:\\\x99AC\\\xE9.kr"));
}

TEST(RegistryPreferencesTest, TextsWrittenByAnAnsiProgramReadBackAsTheirCharacters) {
  // A character of the system's ANSI code page, written the way an older
  // program does (RegSetValueExA with code-page bytes).
  std::string ansi;
  std::string utf8;
  for (const auto& [wide, expected] : {std::pair{L"\xE9", "é"}, std::pair{L"\x30A2", "ア"}}) {
    char bytes[8];
    BOOL lossy = FALSE;
    // A character the code page lacks may still give a positive length through a substitute, so
    // the lossy flag is checked too. With UTF-8 as the ANSI code page the call rejects that flag
    // and returns 0, which leads to the skip.
    const int length = WideCharToMultiByte(CP_ACP, 0, wide, 1, bytes, sizeof bytes, nullptr, &lossy);
    if (length > 0 && !lossy) {
      ansi.assign(bytes, length);
      utf8 = expected;
      break;
    }
  }
  if (ansi.empty()) GTEST_SKIP() << "the ANSI code page holds neither test character";

  RegistryBackend env;
  HKEY key;
  const std::string path = env.base + "\\software\\Hx\\KR";
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key, nullptr),
            ERROR_SUCCESS);
  const std::string text = "C:\\" + ansi + ".kr";
  ASSERT_EQ(RegSetValueExA(key, "Recent0", 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);

  PreferenceStore store(env.backend);
  ASSERT_TRUE(store.SelectKey("\\software\\Hx\\KR", true));
  EXPECT_EQ(store.LoadText("Recent0"), "C:\\" + utf8 + ".kr");
}

}  // namespace
}  // namespace kr::test
