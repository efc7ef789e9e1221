#include "lock/lock.h"

namespace vorel::qt {

bool IsPasswordProtected() { return false; }
bool verifyPasswordOver(QWidget*) { return true; }
int ChangeSaverPassword(std::optional<std::int32_t>) { return 0; }

}  // namespace vorel::qt
