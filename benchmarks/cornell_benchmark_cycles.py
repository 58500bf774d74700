# Blender side of cornell_benchmark_cycles.sh: imports the OBJ, sets Lambert and emission materials, a black
# world and the benchmark's camera and render settings, renders the image and the reference and prints the
# figures in the form cornell_benchmark prints its own.
import math
import sys
import time

import bpy
import numpy

obj_path, work, reference_samples = sys.argv[sys.argv.index("--") + 1:]
reference_samples = int(reference_samples)
size, samples, threads = 512, 64, 8

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.wm.obj_import(filepath=obj_path)  # OBJ y up becomes Blender z up: (x, y, z) -> (x, -z, y)

for material in bpy.data.materials:
    material.use_nodes = True
    tree = material.node_tree
    principled = next((n for n in tree.nodes if n.type == "BSDF_PRINCIPLED"), None)
    colour = tuple(principled.inputs["Base Color"].default_value) if principled else (0.8, 0.8, 0.8, 1.0)
    tree.nodes.clear()
    output = tree.nodes.new("ShaderNodeOutputMaterial")
    if material.name.startswith("light"):
        shader = tree.nodes.new("ShaderNodeEmission")
        shader.inputs["Color"].default_value = (1, 1, 1, 1)
        shader.inputs["Strength"].default_value = 20.0
    else:
        shader = tree.nodes.new("ShaderNodeBsdfDiffuse")
        shader.inputs["Color"].default_value = colour
        shader.inputs["Roughness"].default_value = 0.0
    tree.links.new(shader.outputs[0], output.inputs["Surface"])

world = bpy.data.worlds.new("black")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs["Color"].default_value = (0, 0, 0, 1)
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
scene.render.resolution_x = scene.render.resolution_y = size
scene.render.resolution_percentage = 100
scene.render.threads_mode = "FIXED"
scene.render.threads = threads
scene.render.image_settings.file_format = "OPEN_EXR"
scene.render.image_settings.color_depth = "32"
scene.view_settings.view_transform = "Standard"


def render(spp, name):
    scene.cycles.samples = spp
    scene.render.filepath = f"{work}/{name}.exr"
    start = time.perf_counter()
    bpy.ops.render.render(write_still=True)
    seconds = time.perf_counter() - start
    image = bpy.data.images.load(scene.render.filepath)
    pixels = numpy.array(image.pixels[:], dtype=numpy.float64).reshape(size, size, 4)[:, :, :3]
    return pixels, seconds


render(4, "warmup")
print("Cycles image render", flush=True)
image, seconds = render(samples, "image")
reference, _ = render(reference_samples, "reference")
relative_mse = float(numpy.mean((image - reference) ** 2 / (reference ** 2 + 1e-2)))
print(f"Cycles: {size} x {size}, {samples} spp, {threads} threads: {seconds:.3f} s with scene set-up, "
      f"relative MSE {relative_mse:.5f} (reference {reference_samples} spp)")
