#!/usr/bin/env python3
"""Writes content/maps/world.tmj, the bundled world, as a Tiled JSON map.

The layout is drawn in Tiled's coordinates (tile x to the right, tile y downward, row 0 is the
north edge). Run it again after editing and commit the result:

    python3 scripts/generate-world.py

The output is deterministic: the same script gives the same bytes.
"""
import json
import os
import random
from collections import deque

WIDTH, HEIGHT, TILE = 120, 90, 32

# Tile ids of the embedded tileset (gid = index + 1).
GRASS, PATH, WATER, TREE, ROCK, WALL, STONE, HOUSE, SAND = range(1, 10)
TILE_KINDS = ["grass", "path", "water", "tree", "rock", "wall", "stone", "house", "sand"]
BLOCKING = {WATER, TREE, ROCK, WALL, HOUSE}

rng = random.Random(20260101)
floor = [[GRASS] * WIDTH for _ in range(HEIGHT)]
obstacles = [[0] * WIDTH for _ in range(HEIGHT)]
objects = []         # the "objects" layer: spawns, doors, teleporters, destinations
zone_objects = []    # the "zones" layer: zones and zone markers
next_id = [1]


class Ref:
    """An object property naming another object of the map (Tiled's "object" type)."""

    def __init__(self, obj):
        self.id = obj["id"]


def put_floor(x0, y0, x1, y1, gid):
    for y in range(y0, y1):
        for x in range(x0, x1):
            floor[y][x] = gid


def put_obstacle(x0, y0, x1, y1, gid):
    for y in range(y0, y1):
        for x in range(x0, x1):
            obstacles[y][x] = gid


def clear_obstacle(x0, y0, x1, y1):
    put_obstacle(x0, y0, x1, y1, 0)


def props(**values):
    out = []
    for name, value in values.items():
        if isinstance(value, Ref):
            out.append({"name": name, "type": "object", "value": value.id})
            continue
        kind = "bool" if isinstance(value, bool) else "int" if isinstance(value, int) else \
            "float" if isinstance(value, float) else "string"
        out.append({"name": name, "type": kind, "value": value})
    return out


def add_object(kind, name, x, y, w=0, h=0, layer=None, **properties):
    """x, y, w, h in tiles (Tiled orientation); a zero size makes a point at the tile's centre."""
    obj = {"id": next_id[0], "name": name, "type": kind, "visible": True, "rotation": 0}
    next_id[0] += 1
    if w == 0 and h == 0:
        obj.update(point=True, x=(x + 0.5) * TILE, y=(y + 0.5) * TILE, width=0, height=0)
    else:
        obj.update(x=x * TILE, y=y * TILE, width=w * TILE, height=h * TILE)
    if properties:
        obj["properties"] = props(**properties)
    (objects if layer is None else layer).append(obj)
    return obj


def zone(name, flag, x, y, w, h):
    add_object("Zone", name, x, y, w, h, layer=zone_objects, flag=flag)


def marker(kind, name, x, y, w, h):
    """A zone marker (SafeZone, OpenPVPZone, PvpGuildZone): its flags come with its type."""
    add_object(kind, name, x, y, w, h, layer=zone_objects)


# The edge of the world: water all around.
put_obstacle(0, 0, WIDTH, 1, WATER)
put_obstacle(0, HEIGHT - 1, WIDTH, HEIGHT, WATER)
put_obstacle(0, 0, 1, HEIGHT, WATER)
put_obstacle(WIDTH - 1, 0, WIDTH, HEIGHT, WATER)

# Village (west): paths, houses, a well; the start and respawn points in the square.
VX0, VY0, VX1, VY1 = 6, 34, 34, 58
put_floor(VX0, VY0, VX1, VY1, SAND)
put_floor(VX0, 45, WIDTH - 1, 47, PATH)           # the east road through the fields
put_floor(19, 20, 21, VY1 + 20, PATH)             # the north-south road
for hx, hy in [(8, 36), (14, 36), (24, 36), (28, 36), (8, 51), (14, 51), (24, 51), (28, 51)]:
    put_obstacle(hx, hy, hx + 4, hy + 4, HOUSE)
put_obstacle(19, 41, 21, 43, ROCK)                # the well, walk around it
marker("SafeZone", "Village", VX0, VY0, VX1 - VX0, VY1 - VY0)
add_object("StartPoint", "Village square", 17, 45)
add_object("RespawnPoint", "Village square", 22, 47, levelMin=0, levelMax=-1)
add_object("RespawnPoint", "Village gate", 32, 46, levelMin=0, levelMax=11)
add_object("Football", "Ball", 15, 48)          # each client kicks its own about the square
for name, npc, x, y in [("Merchant", "Merchant", 12, 42), ("Banker", "Banker", 26, 42),
                        ("Blacksmith", "Blacksmith", 12, 49), ("Guide", "Guide", 26, 49),
                        ("Guard", "Guard", 33, 44), ("Postman", "Postman", 30, 42),
                        ("Auctioneer", "Auctioneer", 23, 44)]:
    add_object("NpcSpawn", name, x, y, npc=npc)

# Fields (middle): monster spawns whose level rises eastward.
for i, (x, y) in enumerate([(40, 40), (44, 52), (50, 36), (54, 56), (60, 42), (64, 30), (70, 52), (76, 38)]):
    level = 1 + i
    monster = ["Slime", "Slime", "Rat", "Rat", "Boar", "Boar", "Wolf", "Wolf"][i]
    add_object("MonsterSpawn", f"{monster} {level}", x, y, monster=monster, level=level, count=3,
               radius=4, respawn=30.0)
for _ in range(40):                               # scattered rocks in the fields
    x, y = rng.randrange(37, 82), rng.randrange(22, 72)
    if y not in (45, 46) and floor[y][x] == GRASS:
        obstacles[y][x] = ROCK
add_object("ChestSpawn", "Field chest", 58, 62, chest="WoodenChest", level=3, respawn=300.0)
# A boss of the open fields for the first levels, south of the road.
add_object("BossSpawn", "The Boar King", 66, 60, monster="Boar King", level=7, respawnMin=300, respawnMax=480,
           message="The Boar King roams the southern fields", add="Boar", maxAdds=2, addEvery=10.0)
# The far fields: wolves and boars wander in, a few at a time.
add_object("RandomMonsterManager", "Far fields wanderers", 78, 36, 10, 8, monster="Wolf|Boar", nbSpawn=3,
           level=7, timer=45.0)

# Forest edge (north): dense trees with clearings; the north road leads in.
for y in range(2, 19):
    for x in range(2, 84):
        density = 0.55 if y < 8 else 0.3 if y < 14 else 0.12
        if rng.random() < density:
            obstacles[y][x] = TREE
for cx, cy in [(12, 6), (30, 10), (48, 5), (66, 11), (78, 6)]:
    clear_obstacle(cx - 3, cy - 2, cx + 4, cy + 3)
clear_obstacle(2, 10, 84, 12)                     # a trail along the forest
clear_obstacle(19, 2, 21, 20)
for i, (x, y) in enumerate([(30, 10), (48, 5), (66, 11), (78, 6)]):
    add_object("MonsterSpawn", f"Spider {9 + i}", x, y, monster="Spider", level=9 + i, count=2,
               radius=3, respawn=45.0)
add_object("ChestSpawn", "Forest chest", 12, 6, chest="WoodenChest", level=8, respawn=600.0)
add_object("ItemSpawn", "Dungeon key", 14, 7, item="DungeonKey", respawn=120.0)
# Along the forest trail a chest turns up somewhere, now and then a golden one.
add_object("RandomChestManager", "Forest trail treasure", 22, 10, 60, 2, chest="WoodenChest",
           rareChests="GoldenChest", rareChance=15, level=6, timer=180.0)

# A teleporter from the village to the far fields and one back.
far_fields = add_object("Destination", "Far fields", 84, 46)
village_west = add_object("Destination", "Village west", 9, 46)
add_object("Teleporter", "Portal to the far fields", 7, 45, destination=Ref(far_fields), level=3,
           errorString="The portal to the far fields opens at level 3")
add_object("Teleporter", "Portal to the village", 86, 45, destination=Ref(village_west))

# Dungeon (north-east): stone floor walled in, rooms, a boss room at the far end.
DX0, DY0, DX1, DY1 = 88, 4, 117, 40
put_floor(DX0, DY0, DX1, DY1, STONE)
put_obstacle(DX0, DY0, DX1, DY0 + 1, WALL)
put_obstacle(DX0, DY1 - 1, DX1, DY1, WALL)
put_obstacle(DX0, DY0, DX0 + 1, DY1, WALL)
put_obstacle(DX1 - 1, DY0, DX1, DY1, WALL)
put_obstacle(DX0, 16, DX1, 17, WALL)              # inner walls with doorways
put_obstacle(DX0, 28, DX1, 29, WALL)
put_obstacle(102, DY0, 103, 16, WALL)
clear_obstacle(94, 28, 96, 29)
clear_obstacle(110, 16, 112, 17)
clear_obstacle(96, 4, 98, 16)
put_obstacle(96, 4, 98, 5, WALL)
clear_obstacle(102, 8, 103, 10)
clear_obstacle(100, DY1 - 1, 102, DY1)            # the doorway, from the south
put_obstacle(100, DY1 - 2, 102, DY1 - 1, WALL)    # a deep doorway: only the door leads in
put_floor(100, DY1, 102, 45, PATH)
hall = add_object("Destination", "Dungeon hall", 100, DY1 - 3)
gate = add_object("Destination", "Dungeon gate", 100, DY1 + 2)
add_object("DoorKey", "Dungeon door", 100, DY1 - 1, 2, 1, destination=Ref(hall), key="DungeonKey",
           consumeKey=True)
add_object("DoorTimer", "Dungeon way out", 97, DY1 - 2, destination=Ref(gate))
zone("Dungeon", "Dungeon", DX0, DY0, DX1 - DX0, DY1 - DY0 - 1)  # the door stands outside it
zone("Boss lair", "Boss|Dungeon", 103, DY0 + 1, DX1 - 104, 11)
for i, (x, y) in enumerate([(92, 34), (110, 34), (94, 22), (108, 22), (92, 10)]):
    add_object("MonsterSpawn", f"Skeleton {12 + i}", x, y, monster="Skeleton", level=12 + i, count=2,
               radius=2, respawn=60.0)
# The crypt's boss: up when the server starts, back 10 to 15 minutes after it falls, with skeletons
# at its call.
add_object("BossSpawn", "The Lich", 110, 9, monster="Lich", level=20, respawnMin=600, respawnMax=900,
           message="The Lich has risen in the crypt of the dungeon", add="Skeleton", maxAdds=2, addEvery=8.0,
           lootPct=20)
add_object("ChestSpawn", "Dungeon chest", 114, 6, chest="IronChest", level=18, respawn=900.0)
add_object("ChestSpawn", "Crypt chest", 90, 18, chest="WoodenChest", level=13, respawn=600.0)
# The rift in the middle hall: a player on the altar opens it; skeletons, a golem, then its master.
altar = add_object("RiftAltar", "Rift altar", 101, 25)
add_object("Rift", "Bone rift", DX0 + 1, 17, DX1 - DX0 - 2, 11, altar=Ref(altar), monster="Skeleton", level=14,
           total=12, alive=4, golem="Rift Golem", boss="Bone Dragon", cooldown=300.0, playersMin=1)

# PvP area (south-east): open sand with scattered rocks, a few monsters.
PX0, PY0, PX1, PY1 = 86, 60, 118, 88
put_floor(PX0, PY0, PX1, PY1, SAND)
for _ in range(30):
    x, y = rng.randrange(PX0 + 1, PX1 - 1), rng.randrange(PY0 + 1, PY1 - 1)
    obstacles[y][x] = ROCK
put_floor(100, 47, 102, PY0, PATH)
clear_obstacle(100, 47, 102, PY0 + 2)
marker("OpenPVPZone", "PvP area", PX0, PY0, PX1 - PX0, PY1 - PY0)
for i, (x, y) in enumerate([(92, 70), (110, 68), (100, 82)]):
    add_object("MonsterSpawn", f"Bandit {10 + i}", x, y, monster="Bandit", level=10 + i, count=2,
               radius=3, respawn=40.0)
# Only veterans come back in the PvP area; everyone else in the village.
add_object("RespawnPoint", "Pvp camp", 100, 62, levelMin=12, levelMax=-1)

# Duel ring south of the village: friendly PvP only.
put_floor(16, 64, 26, 74, SAND)
put_obstacle(16, 64, 26, 65, ROCK)
put_obstacle(16, 73, 26, 74, ROCK)
clear_obstacle(19, 64, 21, 65)
zone("Duel ring", "FriendlyPvp", 16, 64, 10, 10)

# Guild arena south of the fields: guilds fight here without becoming murderers.
GX0, GY0, GX1, GY1 = 48, 76, 62, 86
put_floor(GX0, GY0, GX1, GY1, SAND)
put_obstacle(GX0, GY0, GX1, GY0 + 1, ROCK)
clear_obstacle(54, GY0, 56, GY0 + 1)
marker("PvpGuildZone", "Guild arena", GX0, GY0 + 1, GX1 - GX0, GY1 - GY0 - 1)

# The market's stall places south of the square, each with the NPC behind its counter who rents
# it out (content/npcs/services.json names the place each one serves).
for index, (x, y) in enumerate([(15, 49), (23, 50)]):
    keeper = "Stall Merchant" + ("" if index == 0 else f" {index + 1}")
    add_object("NpcSpawn", keeper, x, y - 1, npc=keeper)
    add_object("MerchantPlace", f"Market stall {index + 1}", x, y, index=index)

# The village chronicler keeps the supporters' list (placed last: the ids above stay as they were).
add_object("NpcSpawn", "Chronicler", 30, 49, npc="Chronicler")
# Beside him the Scribe writes new names and the Dyer sells the first name colour.
add_object("NpcSpawn", "Scribe", 33, 48, npc="Scribe")
add_object("NpcSpawn", "Dyer", 28, 44, npc="Dyer")


def clear_around_points():
    """Scattered rocks and trees never bury a placed point or its four neighbours."""
    for o in objects:
        x, y = int(o["x"] // TILE), int(o["y"] // TILE)
        for dx, dy in ((0, 0), (0, -1), (1, 0), (0, 1), (-1, 0)):
            if obstacles[y + dy][x + dx] in (ROCK, TREE):
                obstacles[y + dy][x + dx] = 0


clear_around_points()


def walkable(x, y):
    return 0 <= x < WIDTH and 0 <= y < HEIGHT and obstacles[y][x] == 0


def tile_of(o):
    return int(o["x"] // TILE), int(o["y"] // TILE)


def passages():
    """Door and teleporter cells, each with the tile a player stepping there is taken to."""
    by_id = {o["id"]: o for o in objects}
    out = {}
    for o in objects:
        if o["type"] not in ("DoorKey", "DoorTimer", "Teleporter"):
            continue
        dest = next(p["value"] for p in o["properties"] if p["name"] == "destination")
        x0, y0 = tile_of(o)
        w, h = max(1, int(o["width"] // TILE)), max(1, int(o["height"] // TILE))
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                out[(x, y)] = tile_of(by_id[dest])
    return out


AREAS = ("Rift", "RandomChestManager", "RandomMonsterManager")


def check_reachable():
    start = next(o for o in objects if o["type"] == "StartPoint")
    sx, sy = tile_of(start)
    seen = {(sx, sy)}
    queue = deque([(sx, sy)])
    through = passages()
    while queue:
        x, y = queue.popleft()
        steps = [(x + dx, y + dy) for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0))]
        if (x, y) in through:          # a passage takes the player across (when it lets it)
            steps = [through[(x, y)]]
        for n in steps:
            if n not in seen and walkable(*n):
                seen.add(n)
                queue.append(n)
    for o in objects:
        cells = [tile_of(o)]
        if o["type"] in AREAS:          # an area is reached when one of its tiles is
            x0, y0 = tile_of(o)
            cells = [(x, y) for y in range(y0, y0 + int(o["height"] // TILE))
                     for x in range(x0, x0 + int(o["width"] // TILE))]
        if not any(cell in seen for cell in cells):
            raise SystemExit(f"{o['type']} '{o['name']}' at tile {cells[0]} cannot be reached from the start")


check_reachable()


def layer(layer_id, name, rows):
    return {"id": layer_id, "name": name, "type": "tilelayer", "x": 0, "y": 0, "width": WIDTH,
            "height": HEIGHT, "opacity": 1, "visible": True, "data": [g for row in rows for g in row]}


world = {
    "type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
    "renderorder": "right-down", "infinite": False, "width": WIDTH, "height": HEIGHT,
    "tilewidth": TILE, "tileheight": TILE, "nextlayerid": 5, "nextobjectid": next_id[0],
    "properties": props(name="world", generator="scripts/generate-world.py"),
    "tilesets": [{
        "firstgid": 1, "name": "world", "tilewidth": TILE, "tileheight": TILE,
        "tilecount": len(TILE_KINDS), "columns": len(TILE_KINDS), "margin": 0, "spacing": 0,
        "tiles": [{"id": i, "properties": props(kind=k, blocking=(i + 1) in BLOCKING)}
                  for i, k in enumerate(TILE_KINDS)],
    }],
    "layers": [
        layer(1, "floor", floor),
        layer(2, "obstacles", obstacles),
        {"id": 3, "name": "zones", "type": "objectgroup", "x": 0, "y": 0, "opacity": 0.5,
         "visible": True, "draworder": "topdown", "objects": zone_objects},
        {"id": 4, "name": "objects", "type": "objectgroup", "x": 0, "y": 0, "opacity": 1,
         "visible": True, "draworder": "topdown", "objects": objects},
    ],
}

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(root, "content", "maps", "world.tmj")
os.makedirs(os.path.dirname(out), exist_ok=True)
with open(out, "w", encoding="utf-8") as f:
    json.dump(world, f, separators=(",", ":"))
    f.write("\n")
print(f"wrote {out}: {WIDTH}x{HEIGHT} cells, {len(objects)} objects, {len(zone_objects)} zones")
