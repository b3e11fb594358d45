# cmake -DSOURCE=assets/levels.json -DOUT=DIR -P turned_spawns.cmake: the shipped levels file with
# the spawn points that only position-only levels use (7 for level 9, 13 for level 18) turned
# away from the depot's heading, so a level that wrongly took its spawn point's rotation shows.
file(READ "${SOURCE}" levels)
foreach(spawn 7 13)
  string(JSON levels SET "${levels}" spawn_points ${spawn} yaw 0)
endforeach()
file(WRITE "${OUT}/levels.json" "${levels}")
