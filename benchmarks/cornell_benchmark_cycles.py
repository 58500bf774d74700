# Blender side of cornell_benchmark_cycles.sh: imports the OBJ, sets Lambert and emission materials, adds the
# sample scene's sphere (unless told not to), a black world and the benchmark's camera and render settings,
# renders the image as a linear float EXR and, when asked, a reference of its own for the relative MSE.
#   blender -b --factory-startup --debug-cycles --python cornell_benchmark_cycles.py -- \
#       <obj> <exr> <reference spp, 0 for none> <sphere: 1 or 0> [<film side> <samples per pixel> [<threads>
#       [<fog density>]]]
# A material named "fog" becomes a homogeneous volume that scatters isotropically with the given density (per
# unit of the OBJ's length) and has no surface: the fog box that the project renders behind a fake-shadow
# boundary.
import math
import sys
import time

import bpy

arguments = sys.argv[sys.argv.index("--") + 1:]
obj_path, exr_path, reference_samples, with_sphere = arguments[:4]
reference_samples = int(reference_samples)
size, samples = (int(arguments[4]), int(arguments[5])) if len(arguments) >= 6 else (512, 64)
threads = int(arguments[6]) if len(arguments) >= 7 else 8
fog_density = float(arguments[7]) if len(arguments) >= 8 else 0.0

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.wm.obj_import(filepath=obj_path)  # OBJ y up becomes Blender z up: (x, y, z) -> (x, -z, y)


def lambert(material, colour):
    material.use_nodes = True
    tree = material.node_tree
    tree.nodes.clear()
    output = tree.nodes.new("ShaderNodeOutputMaterial")
    shader = tree.nodes.new("ShaderNodeBsdfDiffuse")
    shader.inputs["Color"].default_value = colour
    shader.inputs["Roughness"].default_value = 0.0
    tree.links.new(shader.outputs[0], output.inputs["Surface"])


for material in bpy.data.materials:
    material.use_nodes = True
    tree = material.node_tree
    principled = next((n for n in tree.nodes if n.type == "BSDF_PRINCIPLED"), None)
    colour = tuple(principled.inputs["Base Color"].default_value) if principled else (0.8, 0.8, 0.8, 1.0)
    if material.name.startswith("fog"):
        tree.nodes.clear()
        output = tree.nodes.new("ShaderNodeOutputMaterial")
        shader = tree.nodes.new("ShaderNodeVolumeScatter")
        shader.inputs["Color"].default_value = (1, 1, 1, 1)
        shader.inputs["Density"].default_value = fog_density
        shader.inputs["Anisotropy"].default_value = 0.0
        tree.links.new(shader.outputs[0], output.inputs["Volume"])
        material.cycles.homogeneous_volume = True
    elif material.name.startswith("light"):
        tree.nodes.clear()
        output = tree.nodes.new("ShaderNodeOutputMaterial")
        # Strength 1 makes a surface's radiance its colour: 20 is the radiance the project's light gives.
        shader = tree.nodes.new("ShaderNodeEmission")
        shader.inputs["Color"].default_value = (1, 1, 1, 1)
        shader.inputs["Strength"].default_value = 20.0
        tree.links.new(shader.outputs[0], output.inputs["Surface"])
    else:
        lambert(material, colour)

if with_sphere == "1":
    # The sample scene's sphere: radius 82.5 resting on the short block, centre (185.5, 247.5, 169) in OBJ axes.
    bpy.ops.mesh.primitive_uv_sphere_add(segments=256, ring_count=128, radius=82.5, location=(185.5, -169.0, 247.5))
    sphere = bpy.context.active_object
    bpy.ops.object.shade_smooth()
    white = bpy.data.materials.new("sphere_white")
    lambert(white, (0.8, 0.8, 0.8, 1.0))
    sphere.data.materials.append(white)

world = bpy.data.worlds.new("black")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.0
scene = bpy.context.scene
scene.world = world

camera_data = bpy.data.cameras.new("camera")
camera_data.angle = math.radians(39.3)
camera_data.sensor_fit = "HORIZONTAL"
camera = bpy.data.objects.new("camera", camera_data)
scene.collection.objects.link(camera)
camera.location = (278.0, 800.0, 273.0)
camera.rotation_euler = (math.radians(90.0), 0.0, math.radians(180.0))
camera_data.clip_start = 1.0
camera_data.clip_end = 10000.0
scene.camera = camera

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.use_denoising = False
scene.cycles.use_adaptive_sampling = False
scene.cycles.seed = 0
scene.cycles.max_bounces = 4
scene.cycles.diffuse_bounces = 4
# A scattering in the fog counts as a diffuse bounce does in the project (at most 4 in all); crossing the fog's
# surface counts against the project's 24 specular bounces, here against the transparent ones.
scene.cycles.volume_bounces = 4
scene.cycles.transparent_max_bounces = 24
scene.cycles.sample_clamp_direct = 0.0
scene.cycles.sample_clamp_indirect = 0.0
scene.render.resolution_x = scene.render.resolution_y = size
scene.render.resolution_percentage = 100
scene.render.threads_mode = "FIXED"
scene.render.threads = threads
scene.render.image_settings.file_format = "OPEN_EXR"
scene.render.image_settings.color_depth = "32"
scene.view_settings.view_transform = "Standard"


def render(spp, path):
    scene.cycles.samples = spp
    scene.render.filepath = path
    start = time.perf_counter()
    bpy.ops.render.render(write_still=True)
    return time.perf_counter() - start


def pixels(path):
    import numpy

    image = bpy.data.images.load(path)
    return numpy.array(image.pixels[:], dtype=numpy.float64).reshape(size, size, 4)[:, :, :3]


render(4, exr_path)  # warm-up
print("Cycles render begins", flush=True)
seconds = render(samples, exr_path)
print(f"Cycles wall seconds: {seconds:.3f}", flush=True)
if reference_samples > 0:
    import numpy

    reference_path = exr_path + ".reference.exr"
    scene.cycles.seed = 1  # the reference comes from another seed
    render(reference_samples, reference_path)
    image, reference = pixels(exr_path), pixels(reference_path)
    relative_mse = float(numpy.mean((image - reference) ** 2 / (reference ** 2 + 1e-2)))
    print(f"Cycles relative MSE {relative_mse:.5f} (reference {reference_samples} spp)", flush=True)
