// The seven shared geometry, volume and image attribute sets, row for row.
#include "nodetypes/descriptions/GeometryAttributeInfos.h"

#include <iterator>

namespace Veltra {

// Import settings for meshes: units, normals, hair defaults and subdivision. The table is built on
// the first call, and later calls return the same object. Being function-local, it is ready
// whenever a caller asks for it, even while other source files are still initialising their
// statics; a table at namespace scope could be read before it was built. The language also makes
// that first call wait-protected, so two threads cannot build it twice.
const AttributeInfoTable& meshImportAttributeInfos() {
    // These rows give an identifier, a description, a default value and the two ends of a version
    // range. The literal of the default also carries its type: 89.0f is a float, 4 an int and
    // false a bool, so writing 0 for 0.0f in A_SUBD_SHARPNESS would pass an int. kEndVersionNever
    // leaves the range open. Two rows here do end: A_GEOIMP_INVERT_FACE_NORMALS at 2020000 and
    // A_SUBD_ADAPTIVE at 3000021.
    static const AttributeInfo rows[] = {
        {A_GEOIMP_INVERT_FACE_NORMALS,
         "If enabled the direction of face normals is flipped. Enable if your exporter writes vertices in clockwise "
         "winding order.",
         false, 0, 2020000},
        {A_GEOIMP_OBJECT_LAYER_IMPORT,
         "Specifies how objects on the mesh should be imported as object layers. This  attribute is ignored when "
         "loading a mesh from Alembic.",
         1, 2210000, kEndVersionNever},
        {A_GEOIMP_SCALE_UNIT, "Defines the length unit used to export the mesh file. (see Veltra::GeometryImportScale)",
         4, 0, kEndVersionNever},
        {A_GEOIMP_LOAD_VERTEX_NORMALS,
         "If enabled, the vertex normals of the imported file will be used. If set to FALSE, the vertex normals will "
         "be calculated during import.",
         true, 0, kEndVersionNever},
        {A_GEOIMP_MAX_SMOOTH_ANGLE,
         "The maximum angle in degrees between faces that will be smoothed when Veltra has to calculate vertex "
         "normals. Has no effect if the A_NORMALS attribute is set or loaded from a file. 0 disables smoothing "
         "entirely, 180 allows smoothing all edges.",
         89.0f, 0, kEndVersionNever},
        {A_GEOIMP_DEFAULT_HAIR_THICKNESS, "The default diameter for hair primitives when the hair width is not given.",
         0.0001f, 0, kEndVersionNever},
        {A_GEOIMP_DEFAULT_HAIR_INTERPOLATION,
         "The default hair interpolation type of enum type HairInterpolationType when no value is given in "
         "A_HAIR_INTERPOLATION.",
         0, 0, kEndVersionNever},
        {A_SUBD_LEVEL, "The subdivision level of geometry", 0, 0, kEndVersionNever},
        {A_SUBD_SHARPNESS, "The sharpness of edges and corners of subdivided geometry", 0.0f, 0, kEndVersionNever},
        {A_SUBD_BOUND_INTERP, "The boundary interpolation method for vertex data", 3, 0, kEndVersionNever},
        {A_SUBD_FVR_BOUND_INTERP, "The boundary interpolation method for face-varying data", 3, 0, kEndVersionNever},
        {A_SUBD_FVR_PROPAGATE_CORNERS,
         "Additional flag when A_SUBD_FVR_BOUND_INTERP is set to SUBDIV_BOUNDARY_EDGEANDCORNER", false, 0,
         kEndVersionNever},
        {A_SUBD_SCHEME, "The subdivision scheme", 1, 0, kEndVersionNever},
        {A_SUBD_ADAPTIVE, "Whether or not we should use adaptive subdivision", false, 0, 3000021},
    };
    // The length comes from the array itself, 14 rows at present, so adding or removing a row
    // needs no second edit. Both objects are static and rows comes first, so rows is initialised
    // before the table and outlives it at shutdown. A non-static array would be gone after the
    // first call, while the table lives on.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // The reference stays valid until the statics are destroyed at exit, so a caller can take its
    // address, as the pointer lists of concatenated() require. That function copies the rows, so a
    // merged list does not depend on this object afterwards.
    return table;
}

// Settings particular to OBJ files. Units, vertex normals and subdivision are left to
// meshImportAttributeInfos, and the two sets share no identifier, so joining them with
// concatenated() gives no duplicate rows. The OBJ and Alembic sets do share A_WINDING_ORDER, with
// different defaults, so joining those two would list it twice.
const AttributeInfoTable& objImportAttributeInfos() {
    // A_WINDING_ORDER starts at 2020000, the same number at which A_GEOIMP_INVERT_FACE_NORMALS
    // ends in the mesh set; change the two together, or their ranges overlap or leave a gap. Among
    // the texture rows, each import switch is on by default, but the _AS_FLOAT switches differ:
    // diffuse is false and stays RGB, while specular, roughness, bump and opacity are true and
    // load as float images. Copying a row to add another texture kind therefore means choosing
    // that default afresh.
    static const AttributeInfo rows[] = {
        {A_WINDING_ORDER, "The order of the vertices in polygons, as seen from the side where the normal is pointing.",
         1, 2020000, kEndVersionNever},
        {A_OBJIMP_SMOOTH_GROUPS_AS_BOUNDARIES,
         "If enabled, the smoothgroups of the OBJ file (if present) will be used to define the boundaries for "
         "interpolating vertex normals.",
         false, 0, kEndVersionNever},
        {A_OBJIMP_IMPORT_MATERIALS, "If enabled, materials will be imported from the supplied MTL file (if available).",
         true, 0, kEndVersionNever},
        {A_OBJIMP_DIFFUSE, "If enabled, diffuse type materials will be imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_GLOSSY, "If enabled, glossy type materials will be imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_SPECULAR, "If enabled, specular type materials will be imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_IMPORT_IMAGE_TEXTURES, "If enabled, image textures are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_DIFFUSE, "If enabled, diffuse texture maps are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_DIFFUSE_AS_FLOAT,
         "If enabled, diffuse texture maps are imported as float image textures. If disabled, they will be imported as "
         "RGB image textures.",
         false, 0, kEndVersionNever},
        {A_OBJIMP_TEX_SPECULAR, "If enabled, specular texture maps are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_SPECULAR_AS_FLOAT,
         "If enabled, specular texture maps are imported as float image textures. If disabled, they will be imported "
         "as RGB image textures.",
         true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_ROUGHNESS, "If enabled, roughness texture maps are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_ROUGHNESS_AS_FLOAT,
         "If enabled, roughness texture maps are imported as float image textures. If disabled, they will be imported "
         "as RGB image textures.",
         true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_BUMP, "If enabled, bump texture maps are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_BUMP_AS_FLOAT,
         "If enabled, bump texture maps are imported as float image textures. If disabled, they will be imported as "
         "RGB image textures.",
         true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_BUMP_USE_SCALE,
         "If enabled, the bump amount will be imported and used as power in the bump texture.", true, 0,
         kEndVersionNever},
        {A_OBJIMP_TEX_OPACITY, "If enabled, opacity texture maps are imported.", true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_OPACITY_AS_FLOAT,
         "If enabled, opacity texture maps are imported as float image textures. If disabled, they will be imported as "
         "RGB image textures.",
         true, 0, kEndVersionNever},
        {A_OBJIMP_TEX_AUTO_ALPHA_IMAGE,
         "If enabled, opacity texture maps are imported as alpha image texture if an alpha channel is detected.", true,
         0, kEndVersionNever},
        {A_OBJIMP_GLOSSY_SPECULAR_SCALE, "Multiplier that is used for imported specular channels.", 1.0f, 0,
         kEndVersionNever},
        {A_OBJIMP_INVERT_OPACITY_VALUE, "If enabled, the imported opacity values will inverted.", false, 0,
         kEndVersionNever},
        {A_OBJIMP_INVERT_OPACITY_TEX, "If enabled, imported opacity texture maps will be inverted.", false, 0,
         kEndVersionNever},
        {A_OBJIMP_COLOR_SPACE, "The color space that should be used. (see Veltra::ObjImportColorSpace)", 0, 0,
         kEndVersionNever},
    };
    // There are 23 rows. std::size accepts an array but not a plain pointer, so turning rows into
    // a pointer would fail to compile instead of giving a wrong length. The cast narrows size_t to
    // the 32-bit count that the table is given.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // Callers share this one object, and the const reference keeps them from altering the rows for
    // each other. To extend the set for one node type, build a merged copy with concatenated()
    // instead.
    return table;
}

// Settings particular to Alembic archives. It repeats A_WINDING_ORDER from the OBJ set because the
// default differs, 2 here and 1 there. A change to the shared meaning of that attribute has to be
// made in both functions, while a change of default belongs in just one.
const AttributeInfoTable& alembicImportAttributeInfos() {
    // By default both cameras and geometry are imported, and materials of the same name are
    // merged. Object layer pins are not created, since A_ABCIMP_LOAD_OBJECTS is false, even though
    // A_ABCIMP_MERGE_OBJECTS is true; turning on the first alone therefore gives merged layers.
    // Instance detection by checksum and subdivision of unmarked meshes are both off and have to
    // be asked for.
    static const AttributeInfo rows[] = {
        {A_WINDING_ORDER,
         "The order of the vertices in polygons, as seen from the side where the normal is pointing. Alembic files are "
         "normally exported in clockwise order.",
         2, 2020000, kEndVersionNever},
        {A_ABCIMP_MERGE_MATERIALS,
         "If enabled, materials with the same name but of different meshes will be merged to 1 material input.", true,
         0, kEndVersionNever},
        {A_ABCIMP_LOAD_OBJECTS, "If enabled, create input pins for object layers.", false, 0, kEndVersionNever},
        {A_ABCIMP_MERGE_OBJECTS,
         "If enabled, object layers with the same name but of different meshes will be merged to 1 object layer input.",
         true, 0, kEndVersionNever},
        {A_ABCIMP_IMPORT_CAMERAS, "If enabled, camera objects are imported from the alembic file.", true, 0,
         kEndVersionNever},
        {A_ABCIMP_EXTRA_CAMERA_INPUTS,
         "If enabled, create inputs for camera parameters which are not loaded from the Alembic file.", false, 0,
         kEndVersionNever},
        {A_ABCIMP_IMPORT_GEOMETRY, "If enabled, geometry is imported from the alembic file.", true, 0,
         kEndVersionNever},
        {A_ABCIMP_DETECT_INSTANCES,
         "Treat meshes in the Alembic files with the same checksums as instances. Switch this on for old Alembic files "
         "which don't explicitly store instancing.",
         false, 0, kEndVersionNever},
        {A_ABCIMP_SUBDIV_ALL_MESHES,
         "Subdivide all meshes in a geometry archive, rather than the ones marked as subdivided.", false, 0,
         kEndVersionNever},
    };
    // The 9 rows keep their source order in the table, and concatenated() walks it by index from 0
    // to count() - 1. Moving a row here therefore also moves it in any list merged from this
    // table.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // Returning by reference avoids a copy per call and gives callers one address for the set,
    // however often they ask.
    return table;
}

// The arrays that make up a mesh. Polygons are stored as counts plus a flat index list: a quad and
// a triangle give A_VERTICES_PER_POLY {4, 3}, so A_POLY_VERTEX_INDICES needs 4 + 3 = 7 entries,
// while the per-polygon arrays, such as A_POLY_MATERIAL_INDICES, need 2. registerAll passes the
// address of this table to setDataSourceAttributeTables, and that can happen during library
// initialisation, so the table must not depend on a namespace-scope object of another file.
const AttributeInfoTable& meshDataAttributeInfos() {
    // Nearly all rows use the second form: an attribute type and an array flag follow the
    // identifier, and no default is given. A_HAIR_INTERPOLATION has the flag false because it
    // holds one value for the geometry, and A_CONSTANT_TOPOLOGY uses the default-value form. For
    // the crease rows, lengths {3, 2} mean 3 + 2 = 5 indices and 2 + 1 = 3 edges, hence 3
    // sharpness values; without lengths, the same 3 edges take 6 indices as pairs.
    static const AttributeInfo rows[] = {
        {A_VERTICES_PER_POLY, AT_INT, true,
         "An array of the number of vertices for each polygon in the polygon sequence. Must not be empty.", 0,
         kEndVersionNever},
        {A_VERTICES, AT_FLOAT3, true, "An array of vertex positions. Must not be empty.", 0, kEndVersionNever},
        {A_POLY_VERTEX_SPEED, AT_FLOAT3, true,
         "An array of vertex speeds. If given these speeds are used for rendering motion blur. Otherwise the animation "
         "of the A_VERTICES array may be used.",
         0, kEndVersionNever},
        {A_POLY_VERTEX_INDICES, AT_INT, true,
         "An array that stores the indices into A_VERTICES for each vertex of each polygon. Its size must be equal to "
         "the sum of all vertex counts in A_VERTICES_PER_POLY.",
         0, kEndVersionNever},
        {A_NORMALS, AT_FLOAT3, true,
         "An array of vertex normals. If not empty, but A_POLY_NORMAL_INDICES is empty this array must directly store "
         "the normals for each vertex of each polygon. If left empty, the vertex normals will be calculated "
         "on-the-fly. To calculate the vertex normals the geometry import preferences as well as the smooth groups (if "
         "specified) will be used.",
         0, kEndVersionNever},
        {A_POLY_NORMAL_INDICES, AT_INT, true,
         "An array that stores the indices into A_NORMALS for each vertex of each polygon. Must be either empty or its "
         "size must be equal to the sum of all vertex counts in A_VERTICES_PER_POLY.",
         0, kEndVersionNever},
        {A_SMOOTH_GROUPS, AT_INT, true,
         "If A_NORMALS is empty and the vertex normals will be calculated on-the-fly, you can specify a smooth group "
         "for each polygon. The edges between different smooth groups will not be smoothed. Also all polygons with a "
         "negative smooth group will not be smoothed at all. If not empty, the size of this array must be equal to the "
         "size of A_VERTICES_PER_POLY. ",
         0, kEndVersionNever},
        {A_UVWS, AT_FLOAT3, true,
         "An array of UVW coordinates. If empty, every vertex will have a UVW coordinate of (0,0,0). If not empty, but "
         "A_POLY_UVW_INDICES is empty this array mst directly store the UVW coordinates for each vertex of each "
         "polygon, i.e. its size must be the sum of all elements of A_VERTICES_PER_POLY.",
         0, kEndVersionNever},
        {A_POLY_UVW_INDICES, AT_INT, true,
         "An array that stores the indices into A_UVWS for each vertex of each polygon.Must be either empty or its "
         "size must be equal to the sum of all vertex counts in A_VERTICES_PER_POLY.",
         0, kEndVersionNever},
        {A_UVWS_2, AT_FLOAT3, true,
         "Defines the second set of UV coordinates.\n\nIf a mesh has an additional UV set for only some of its "
         "vertices, then the other vertices this set should have (0,0,0) as UV coordinates.",
         0, kEndVersionNever},
        {A_POLY_UVW_INDICES_2, AT_INT, true, "Defines the second set of UV coordinates", 0, kEndVersionNever},
        {A_UVWS_3, AT_FLOAT3, true, "Defines the third set of UV coordinates", 0, kEndVersionNever},
        {A_POLY_UVW_INDICES_3, AT_INT, true, "Defines the third set of UV coordinates", 0, kEndVersionNever},
        {A_MATERIAL_NAMES, AT_STRING, true,
         "An array of material names. The given array must not contain duplicates. The size must be larger than the "
         "largest index in A_POLY_MATERIAL_INDICES unless A_POLY_MATERIAL_INDICES is empty in which case this array "
         "must be empty, too.",
         0, kEndVersionNever},
        {A_POLY_MATERIAL_INDICES, AT_INT, true,
         "An array that stores the indices into A_MATERIAL_NAMES for each polygon, i.e. the size must be equal to the "
         "size of A_VERTICES_PER_POLY. If empty we use material index 0 for each polygon.",
         0, kEndVersionNever},
        {A_OBJECT_NAMES, AT_STRING, true,
         "An array of object names. If empty, the whole geometry will be assigned to one default object name. The "
         "given array must not contain duplicates. The size must be larger than the largest index in "
         "A_POLY_OBJECT_INDICES unless A_POLY_OBJECT_INDICES is empty in which case this array must be empty, too.",
         0, kEndVersionNever},
        {A_POLY_OBJECT_INDICES, AT_INT, true,
         "An array that stores the indices into A_OBJECT_NAMES for each polygon, i.e. the size must be equal to the "
         "size of A_VERTICES_PER_POLY. If A_OBJECT_NAMES is left empty, this array is ignored.",
         0, kEndVersionNever},
        {A_VERTICES_PER_HAIR, AT_INT, true,
         "An array of the number of vertices for each hair in the hair sequence. Can be empty if there is no hair in "
         "this geometry.",
         0, kEndVersionNever},
        {A_HAIR_VERTICES, AT_FLOAT3, true,
         "An array of vertex positions. Can be empty if there is no hair in this geometry.", 0, kEndVersionNever},
        {A_HAIR_VERTEX_SPEED, AT_FLOAT3, true,
         "An array of vertex speeds. If given these speeds are used for rendering motion blur. Otherwise the animation "
         "of the A_HAIR_VERTICES array may be used.",
         0, kEndVersionNever},
        {A_HAIR_THICKNESS, AT_FLOAT, true,
         "An array of thickness (diameter) for every hair vertex. Must either have size 1, or the same size as the "
         "A_HAIR_VERTICES array. If the size is 1 all the hairs have the same width.",
         0, kEndVersionNever},
        {A_HAIR_UVS, AT_FLOAT2, true,
         "An array of 1 UV coordinate per hair. Must be either empty or have the same size like A_VERTICES_PER_HAIR. "
         "If empty, (0, 0) will be used for all hair primitives.",
         0, kEndVersionNever},
        {A_HAIR_WS, AT_FLOAT2, true,
         "An array of 2 W coordinates per hair vertex which represents the position in the gradient (from 0 to 1) for "
         "the segment ending (X) and starting at it (Y). Must be either empty or have the same size like "
         "A_HAIR_VERTICES. If empty the interpolation will be done using  the values specified by "
         "A_HAIR_INTERPOLATION.",
         3030005, kEndVersionNever},
        {A_HAIR_INTERPOLATION, AT_INT, false,
         "Specifies the hair interpolation type of enum type HairInterpolationType. This is ignored if A_HAIR_WS is "
         "not empty.",
         3030005, kEndVersionNever},
        {A_HAIR_MATERIAL_INDICES, AT_INT, true,
         "An array that stores the indices into A_MATERIAL_NAMES for each hair, i.e. the size must be equal to the "
         "size of A_VERTICES_PER_HAIR.",
         0, kEndVersionNever},
        {A_HAIR_OBJECT_INDICES, AT_INT, true,
         "An array that stores the indices into A_OBJECT_NAMES for each hair, i.e. the size must be equal to the size "
         "of A_VERTICES_PER_HAIR. If A_OBJECT_NAMES is left empty, this array is ignored.",
         0, kEndVersionNever},
        {A_SPHERE_CENTERS, AT_FLOAT3, true, "An array that stores the center point for each sphere primitive.", 0,
         kEndVersionNever},
        {A_SPHERE_RADIUSES, AT_FLOAT, true,
         "A radius for each sphere primitive. Must have the same size as A_SPHERE_CENTERS.", 0, kEndVersionNever},
        {A_SPHERE_MATERIAL_INDICES, AT_INT, true,
         "An array that stores the indices into A_MATERIAL_NAMES for each sphere. The size must be equal to the size "
         "of A_SPHERE_CENTERS or empty. When the array is empty we use the material at index 0 for each sphere.",
         0, kEndVersionNever},
        {A_SPHERE_OBJECT_INDICES, AT_INT, true,
         "An array that stores the indices into A_OBJECT_NAMES for each sphere. The size must be equal to the size of "
         "A_SPHERE_CENTERS or empty. If this array is left empty, this array is ignored.",
         0, kEndVersionNever},
        {A_SPHERE_UVS, AT_FLOAT2, true,
         "An array with 1 uv-coordinate per sphere primitive. Array must be either empty or have the same size as "
         "A_SPHERE_CENTERS. If empty, each sphere has uv-coordinate (0,0).",
         0, kEndVersionNever},
        {A_SPHERE_SPEED, AT_FLOAT3, true,
         "An array of speed vectors, one for each sphere primitive. If given these speeds are used for rendering "
         "motion blur. Otherwise the animation of the A_SPHERE_CENTERS array may be used.",
         0, kEndVersionNever},
        {A_CONSTANT_TOPOLOGY,
         "Can be set to TRUE if the geometry has a constant topology. This means the connectivity between faces, edges "
         "and vertices stays the same during the animation of this geometry. If TRUE Veltra may try to calculate "
         "motion blur from the motion of vertices between frames.",
         false, 0, kEndVersionNever},
        {A_SUBD_CORNER_INDICES, AT_INT, true,
         "The indices of the corners for which the sharpness is given by A_SUBD_CORNER_SHARPNESS", 0, kEndVersionNever},
        {A_SUBD_CORNER_SHARPNESS, AT_FLOAT, true,
         "Corner sharpness. The length must be equal to the length of A_SUBD_CORNER_INDICES", 0, kEndVersionNever},
        {A_SUBD_CREASE_INDICES, AT_INT, true,
         "The indices into the A_VERTICES array for every vertex of every semi-sharp edge.\nIf A_SUBD_CREASE_LENGTH is "
         "empty: the length is be even, and every pair of indices defines a semi-sharp edge in the mesh.\nIf "
         "A_SUBD_CREASE_LENGTH is not empty: every element L in If A_SUBD_CREASE_LENGTH defines a chain of (L-1) "
         "semi-sharp edges. This array contains L indices specifying  the vertices in the chain.",
         0, kEndVersionNever},
        {A_SUBD_CREASE_LENGTH, AT_INT, true,
         "Optional, see A_SUBD_CREASE_INDICES description. If given, all elements must be >= 2.", 0, kEndVersionNever},
        {A_SUBD_CREASE_SHARPNESS, AT_FLOAT, true, "Crease sharpness. Contains one value for every semi-sharp edge.", 0,
         kEndVersionNever},
    };
    // The count covers 38 rows of both forms, since each becomes one AttributeInfo whatever
    // constructor it uses. The table is a constant after this line, so reading it from several
    // threads needs no lock on the part of the callers.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // This must remain a reference to the static. The address taken in registerAll would be that
    // of a temporary if the function returned by value, and the call there would no longer
    // compile.
    return table;
}

// Settings for loading volumes, chiefly which grid of a VDB feeds which channel and by how much it
// is scaled. Absorption and scattering both name "density" by default, so one grid serves both,
// each through its own scale of 1.0f. A_GEOIMP_SCALE_UNIT also stands in the mesh import set with
// the same default of 4 but another description, so merging the two sets would list it twice.
const AttributeInfoTable& volumeImportAttributeInfos() {
    // In the grid name rows the description and the default are both strings. Swapping them would
    // still compile and would make the help text the name of the grid to load, so keep the
    // description second and the default third. A_VOLUME_VELOCITY_ID takes precedence over the
    // three component names, which is why its description and theirs refer to each other and
    // should be edited together.
    static const AttributeInfo rows[] = {
        {A_GEOIMP_SCALE_UNIT,
         "Defines the length unit used to interpret the worldbounds of the volume. (see Veltra::GeometryImportScale)",
         4, 0, kEndVersionNever},
        {A_VOLUME_ISOVALUE, "Isovalue used for when rendering openvdb level sets.", 0.04f, 0, kEndVersionNever},
        {A_VOLUME_ABSORPTION_ID,
         "Name of the grid in a VDB to load for absorption. If an empty string is provided then no grid will be "
         "loaded. If the grid cannot be found in the VDB, then no grid will be loaded.",
         "density", 0, kEndVersionNever},
        {A_VOLUME_ABSORPTION_SCALE, "This scalar value scales the grid value used for absorption.", 1.0f, 0,
         kEndVersionNever},
        {A_VOLUME_SCATTER_ID,
         "Name of the grid in a VDB to load for scattering. If an empty string is provided then no grid will be "
         "loaded. If the grid cannot be found in the VDB, then no grid will be loaded.",
         "density", 0, kEndVersionNever},
        {A_VOLUME_SCATTER_SCALE, "This scalar value scales the grid value used for scattering.", 1.0f, 0,
         kEndVersionNever},
        {A_VOLUME_EMISSION_ID,
         "Name of the grid in a VDB to load for providing temperature information. If an empty string is provided then "
         "no grid will be loaded. If the grid cannot be found in the VDB, then no grid will be loaded.",
         "temperature", 0, kEndVersionNever},
        {A_VOLUME_EMISSION_SCALE,
         "This scalar value scales the grid value used for temperature. Use this when temperature information in a "
         "grid is too low.",
         1.0f, 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_ID,
         "Name of a vec3s type grid in the VDB to load for motion blur. If specified then this will take precedence "
         "over A_VOLUME_VELOCITY_ID_*. If specified when exporting from a regular grid to a VDB, then the exported VDB "
         "will contain a vec3s grid for velocities. If not, then the exporter will check whether the "
         "A_VOLUME_VELOCITY_ID_* attributes are set, and if so, it will export individual component grids.",
         "", 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_ID_X,
         "Name of a float grid in the VDB to use for the x-component of motion blur vectors. If A_VOLUME_VELOCITY_ID_* "
         "are all set to non-empty strings, when exporting from a regular grid, and A_VOLUME_VELOCITY_ID is set to an "
         "empty string, then the exporter will create independent velocity component grids in the VDB.",
         "", 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_ID_Y,
         "Name of a float grid in the VDB to use for the y-component of motion blur vectors. If A_VOLUME_VELOCITY_ID_* "
         "are all set to non-empty strings, when exporting from a regular grid, and A_VOLUME_VELOCITY_ID is set to an "
         "empty string, then the exporter will create independent velocity component grids in the VDB.",
         "", 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_ID_Z,
         "Name of a float grid in the VDB to use for the z-component of motion blur vectors. If A_VOLUME_VELOCITY_ID_* "
         "are all set to non-empty strings, when exporting from a regular grid, and A_VOLUME_VELOCITY_ID is set to an "
         "empty string, then the exporter will create independent velocity component grids in the VDB.",
         "", 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_SCALE, "This scalar value linearly scales velocity vectors in the velocity grid.", 1.0f, 0,
         kEndVersionNever},
        {A_VOLUME_MOTION_BLUR_ENABLED, "If TRUE, then any motion blur grids will be ignored.", true, 0,
         kEndVersionNever},
    };
    // The 14 rows are counted at compile time. Initialisation follows the order of declaration, so
    // this line must stay below the array it reads.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // The set holds settings alone; the voxel data and the channel offsets that go with it come
    // from volumeDataAttributeInfos.
    return table;
}

// The voxel data of a volume and the layout of its channels. Each offset picks a float inside a
// voxel: in a voxel of five floats, absorption could use 0, emission 1 and the velocity components
// 2, 3 and 4. Two channels may share an offset, in which case they read the same float. Zero is
// the first float and thus a valid choice, so -1 is the default for a channel that is not there.
const AttributeInfoTable& volumeDataAttributeInfos() {
    // Both row forms are mixed here for a reason. The channel offsets need a default of -1, so
    // they use the form with a value; the trees, the grid, the maxima, the resolution and the
    // transform name just a type and an array flag, true for the leaves, nodes and regular grid
    // and false for the single values. A_VOLUME_VELOCITY_OFFSET_START is the one row with an end,
    // at 3000010; the separate X, Y and Z offsets cover the same data without requiring three
    // consecutive floats.
    static const AttributeInfo rows[] = {
        {A_VOLUME_LEAVES, AT_FLOAT, true, "Hierarchical tree leaves for the volume.", 0, kEndVersionNever},
        {A_VOLUME_NODES, AT_INT, true, "Hierarchical tree nodes for the volume.", 0, kEndVersionNever},
        {A_VOLUME_ABSORPTION_OFFSET,
         "This zero-based offset specifies which float inside a voxel is applied to absorption. If negative, it will "
         "be assumed that the channel is disabled.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_ABSORPTION_MAX, AT_FLOAT, false,
         "The maximum float value in the absorption channel's grid. This value is calculated automatically.", 0,
         kEndVersionNever},
        {A_VOLUME_SCATTER_OFFSET,
         "This zero-based offset specifies which float inside a voxel is applied to  scattering. If negative, it will "
         "be assumed that the channel is disabled.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_SCATTER_MAX, AT_FLOAT, false,
         "The maximum float value in the scatter channel's grid. This value is calculated automatically.", 0,
         kEndVersionNever},
        {A_VOLUME_EMISSION_OFFSET,
         "This zero-based offset specifies which float inside a voxel is applied to emission. If negative, it will be "
         "assumed that the channel is disabled.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_EMISSION_MAX, AT_FLOAT, false,
         "The maximum float value in the emission channel's grid. This value is calculated automatically.", 0,
         kEndVersionNever},
        {A_VOLUME_VELOCITY_OFFSET_X,
         "This zero-based offset specifies the channel index (offset inside a singlevoxel) to be used for the velocity "
         "vector x-component.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_OFFSET_Y,
         "This zero-based offset specifies the channel index (offset inside a singlevoxel) to be used for the velocity "
         "vector y-component.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_OFFSET_Z,
         "This zero-based offset specifies the channel index (offset inside a singlevoxel) to be used for the velocity "
         "vector z-component.",
         -1, 0, kEndVersionNever},
        {A_VOLUME_REGULAR_GRID, AT_FLOAT, true, "Voxel values stored in a regular grid.", 0, kEndVersionNever},
        {A_VOLUME_RESOLUTION, AT_INT3, false, "Voxel resolution of the volume.", 0, kEndVersionNever},
        {A_TRANSFORM, AT_MATRIX, false, "Voxel grid to world transform.", 0, kEndVersionNever},
        {A_VOLUME_VELOCITY_OFFSET_START, AT_INT, false,
         "(deprecated) This zero-based offset specifies the index into the voxels of the first float of three floats "
         "comprising a motion vector for the voxel.",
         0, 3000010},
    };
    // The ended row counts too, which makes 15 in all. Its version range marks it as retired, so
    // it stays in the array and in the count instead of being deleted.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // The rows describe attributes and hold no voxels, so one shared table serves however many
    // volumes exist.
    return table;
}

// The pixels of an image and what is needed to read them. The raw bytes have no meaning without
// A_SIZE and A_TYPE: at 4 bytes a pixel, a 2 by 3 image takes 2 * 3 * 4 = 24 bytes. registerAll
// passes this table first and the mesh table second; the two have the same type, so the compiler
// would not notice if they were swapped.
const AttributeInfoTable& imageDataAttributeInfos() {
    // A_BUFFER names its type, since an array of bytes has no literal to infer it from. A_SIZE
    // spells out Vec2<int> for its default, because a bare {0, 0} would not say which type is
    // meant. A_TYPE passes a plain int, although its values come from ImageType. Both wrap flags
    // are off by default, so an image that tiles has to say so for each direction.
    static const AttributeInfo rows[] = {
        {A_BUFFER, AT_BYTE, true, "Raw byte uncompressed data for the image.", 0, kEndVersionNever},
        {A_SIZE, "Size of the image in pixels.", Vec2<int>{0, 0}, 0, kEndVersionNever},
        {A_TYPE, "The image type, i.e. the data format used in A_BUFFER. Must be of type ImageType.", 0, 0,
         kEndVersionNever},
        {A_CAN_WRAP_X, "TRUE if the image can wrap around in the horizontal direction.", false, 0, kEndVersionNever},
        {A_CAN_WRAP_Y, "TRUE if the image can wrap around in the vertical direction.", false, 0, kEndVersionNever},
        {A_SOURCE_INFO, "Information about the image source, which is used only in the UI.", "", 0, kEndVersionNever},
    };
    // The six rows include A_SOURCE_INFO, which serves the UI and not the pixels; it is counted
    // like the others because the table makes no such distinction.
    static const AttributeInfoTable table(rows, static_cast<uint32_t>(std::size(rows)));
    // The first call may come from registerAll while the library is still being initialised, and
    // the statics above are then built on the spot before this reference is handed out.
    return table;
}
}  // namespace Veltra
