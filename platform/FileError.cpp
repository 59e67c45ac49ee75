#include "platform/FileError.h"

namespace kr {

std::string FileProblemText(const FileError& error) {
  switch (error.problem) {
    case FileProblem::None:
      return {};
    case FileProblem::Missing:
      return "ファイルまたはフォルダーがありません";
    case FileProblem::NoPermission:
      return "権限がありません";
    case FileProblem::FolderNotWritable:
      return "フォルダーに書き込む権限がありません";
    case FileProblem::DiskFull:
      return "ディスクに空きがありません";
    case FileProblem::Folder:
      return "フォルダーです";
    case FileProblem::NotRegular:
      return "通常のファイルではありません";
    case FileProblem::Link:
      return "シンボリックリンクです";
    case FileProblem::DanglingLink:
      return "シンボリックリンクの先がありません";
    case FileProblem::LinkLoop:
      return "シンボリックリンクが循環しています";
    case FileProblem::ReadOnly:
      return "読み取り専用です";
    case FileProblem::OtherOwner:
      return "ほかのユーザーのファイルです";
    case FileProblem::InUse:
      return "ほかのプログラムが使っています";
    case FileProblem::Other:
      break;
  }
  return "エラー番号 " + std::to_string(error.code);
}

}  // namespace kr
