#include "door/manage/booth_management.h"

namespace ballotix {

// CreateBooth and DeleteBooth live in create_booth.cpp and delete_booth.cpp, RunBoothEditor
// in booth_editor.cpp.

}  // namespace ballotix
