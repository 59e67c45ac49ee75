// The answer to a Yes/No/Cancel question, such as the unsaved-changes
// question of the file commands. The Qt dialogs answer with it too.
#pragma once

namespace kr {

enum class Answer { Yes, No, Cancel };

}  // namespace kr
