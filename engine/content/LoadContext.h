#pragma once
#include <string>
#include <vector>

namespace eng {

class GameObject;
class World;

// State of one content load: where we are (for error lines) and the references to resolve
// once the whole tree exists.
struct LoadContext {
  World* world = nullptr;
  std::string file;           // content file being read, for error lines
  GameObject* object = nullptr;  // object whose fields are being read
  std::string fieldPath;      // "DoorController.otherDoors[1]", for error lines
  int errors = 0;

  struct Fixup {
    GameObject* from;          // paths are relative to this object
    std::string path;
    std::string where;         // "file: object path: field" for the error line
    // Sets the field at `slot` to the target (or to its component); a plain function, one per
    // kind of field, keeps each component type's reader small in the program.
    bool (*apply)(void* slot, GameObject* target, std::string& error);
    void* slot;
  };
  std::vector<Fixup> fixups;

  // One clear error line in the engine log; the load goes on.
  void Error(const std::string& objectPath, const std::string& field, const std::string& what);
};

}  // namespace eng
