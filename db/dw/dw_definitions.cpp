// The DataWindow object definitions of db/dw are this library's resources (:/dw/<name>.json);
// linking the library makes them available to forms::find_dw_definition.
namespace forms::dw_definitions {
int resource_library_marker() { return 1; }
}  // namespace forms::dw_definitions
