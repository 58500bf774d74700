# Blender side of large_scene_benchmark: imports the generated OBJ (timed), gives it the Cornell benchmark's
# Lambert and emission materials, a black world and the benchmark's camera, and renders it once with Cycles on
# the CPU. Prints the import time and the render's wall time; the path tracing time and the synchronisation
# come from --debug-cycles' own report, which the caller reads from the log.
#   blender -b --factory-startup --debug-cycles --python large_scene_benchmark_cycles.py -- \
#       <obj> <exr> <film side> <samples per pixel> <threads>
import math
import sys
import time

import bpy

obj_path, exr_path, size, samples, threads = sys.argv[sys.argv.index("--") + 1:][:5]
size, samples, threads = int(size), int(samples), int(threads)

bpy.ops.wm.read_factory_settings(use_empty=True)
start = time.perf_counter()
bpy.ops.wm.obj_import(filepath=obj_path)  # OBJ y up becomes Blender z up: (x, y, z) -> (x, -z, y)
print(f"Cycles import seconds: {time.perf_counter() - start:.3f}", flush=True)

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
world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.0
scene = bpy.context.scene
scene.world = world

camera_data = bpy.data.cameras.new("camera")
camera_data.angle = math.radians(39.3)
camera_data.sensor_fit = "HORIZONTAL"
camera_data.clip_start = 1.0
camera_data.clip_end = 10000.0
camera = bpy.data.objects.new("camera", camera_data)
scene.collection.objects.link(camera)
camera.location = (278.0, 800.0, 273.0)
camera.rotation_euler = (math.radians(90.0), 0.0, math.radians(180.0))
scene.camera = camera

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.use_denoising = False
scene.cycles.use_adaptive_sampling = False
scene.cycles.seed = 0
scene.cycles.max_bounces = 4
scene.cycles.diffuse_bounces = 4
scene.cycles.sample_clamp_direct = 0.0
scene.cycles.sample_clamp_indirect = 0.0
scene.cycles.samples = samples
scene.render.resolution_x = scene.render.resolution_y = size
scene.render.resolution_percentage = 100
scene.render.threads_mode = "FIXED"
scene.render.threads = threads
scene.render.image_settings.file_format = "OPEN_EXR"
scene.render.image_settings.color_depth = "32"
scene.view_settings.view_transform = "Standard"
scene.render.filepath = exr_path

print("Cycles render begins", flush=True)
start = time.perf_counter()
bpy.ops.render.render(write_still=True)
print(f"Cycles render wall seconds: {time.perf_counter() - start:.3f}", flush=True)
