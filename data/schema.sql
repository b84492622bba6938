-- The schema of the application database (ae.db).
--
-- Every `id` is INTEGER PRIMARY KEY, SQLite's row id, so the last inserted row
-- id is the row's id. AUTOINCREMENT where rows are deleted and re-created, so a
-- stale id held in memory never names a newer row.
--
-- The pattern tables form one tree (pattern -> frames -> strokes -> points).
-- Deleting a pattern or a frame removes its whole subtree through
-- ON DELETE CASCADE; every connection of the program turns foreign keys on.
--
-- Several readers rely on rows coming back in insertion order: they ask for it
-- with ORDER BY on the row id.

CREATE TABLE `db_version` (
  `version` INTEGER NOT NULL
);
INSERT INTO `db_version` (`version`) VALUES (1);

-- Preferences: one key/value text pair per row.
CREATE TABLE `config` (
  `key` TEXT NOT NULL PRIMARY KEY,
  `value` TEXT NOT NULL
);

-- Style parameter descriptors; the numbers are stored as text, exactly as written.
CREATE TABLE `params` (
  `categ` TEXT NOT NULL,
  `name` TEXT NOT NULL,
  `title` TEXT NOT NULL DEFAULT '',
  `desc` TEXT NOT NULL DEFAULT '',
  `def` TEXT NOT NULL,
  `min` TEXT NOT NULL,
  `max` TEXT NOT NULL,
  `type` TEXT NOT NULL,
  UNIQUE (`categ`, `name`)
);

-- Folders of styles (type 0) and of patterns (type 1); icons are encoded images or NULL.
CREATE TABLE `folders` (
  `id` INTEGER PRIMARY KEY,
  `name` TEXT NOT NULL,
  `icon_small` BLOB,
  `icon_big` BLOB,
  `type` INTEGER NOT NULL
);

CREATE TABLE `styles` (
  `id` INTEGER PRIMARY KEY AUTOINCREMENT,
  `folder_id` INTEGER NOT NULL,
  `name` TEXT NOT NULL,
  `renderScale` REAL NOT NULL DEFAULT 0.0,
  `flags` INTEGER NOT NULL DEFAULT 0,
  `lineLength` INTEGER NOT NULL DEFAULT 59,
  `renderWidth` REAL NOT NULL DEFAULT 12.0,
  `alpha` INTEGER NOT NULL DEFAULT 255,
  `textureScale` REAL NOT NULL DEFAULT 1.0,
  `textureThickness` REAL NOT NULL DEFAULT 1.0,
  `textureUID` VARCHAR(32) NOT NULL,
  `brushUID` VARCHAR(32) NOT NULL,
  `fade` INTEGER NOT NULL DEFAULT 0,
  `penWidth` REAL NOT NULL DEFAULT 1.0,
  `noise` REAL NOT NULL DEFAULT 0.0,
  `brushMode` INTEGER NOT NULL DEFAULT 0,
  `azimuth` REAL NOT NULL DEFAULT 12.0,
  `elevation` REAL NOT NULL DEFAULT 27.1,
  `width45` INTEGER NOT NULL DEFAULT 1,
  `softness` INTEGER NOT NULL DEFAULT 5,
  `colorMode` INTEGER NOT NULL DEFAULT 0,
  `blendMode` INTEGER NOT NULL DEFAULT 0,
  `satVar` INTEGER NOT NULL DEFAULT 6,
  `hueVar` INTEGER NOT NULL DEFAULT 8,
  `lightVar` INTEGER NOT NULL DEFAULT 14,
  `satShift` INTEGER NOT NULL DEFAULT 0,
  `hueShift` INTEGER NOT NULL DEFAULT 0,
  `lightShift` INTEGER NOT NULL DEFAULT 0,
  `foreColor` INTEGER NOT NULL DEFAULT 0,   -- pixel word 0xAABBGGRR, stored as a signed 32-bit int
  `backColor` INTEGER NOT NULL DEFAULT 0,
  `polyStep` INTEGER NOT NULL DEFAULT 12,
  `scanWidth` REAL NOT NULL DEFAULT 2.0,
  `borderLimit` INTEGER NOT NULL DEFAULT 0,
  `bristleBrushType` INTEGER NOT NULL DEFAULT 2,
  `penAndInkStraightLines` INTEGER NOT NULL DEFAULT 0,
  `intensityRamp` INTEGER NOT NULL DEFAULT 192,
  `freq` REAL NOT NULL DEFAULT 50.0,
  `previewSteps` INTEGER NOT NULL DEFAULT 300,
  `previewAngle` INTEGER NOT NULL DEFAULT 45,
  `previewAutomatic` INTEGER NOT NULL DEFAULT 1,
  `previewImage_id` INTEGER NOT NULL DEFAULT 1,
  `previewImage` BLOB                        -- encoded sample picture or NULL
);
CREATE INDEX `styles_folder` ON `styles` (`folder_id`);

-- A style's whole brush list in row id order; the first one is also the
-- style row's `brushUID`, which is all older databases keep.
CREATE TABLE `styleBrushes` (
  `id` INTEGER NOT NULL,
  `BITMAPUID` VARCHAR(32) NOT NULL,
  `style_id` INTEGER NOT NULL REFERENCES `styles` (`id`) ON DELETE CASCADE,
  PRIMARY KEY (`id`)
);
CREATE INDEX `styleBrushes_style` ON `styleBrushes` (`style_id`);

-- The palette of a style's MultiColors mode: colour words (0xAABBGGRR as a
-- signed 32-bit int) at positions 0, 1, ...
CREATE TABLE `styleColors` (
  `style_id` INTEGER NOT NULL REFERENCES `styles` (`id`) ON DELETE CASCADE,
  `position` INTEGER NOT NULL,
  `color` INTEGER NOT NULL,
  PRIMARY KEY (`style_id`, `position`)
);

-- Stock bitmap sets: 1 brushes, 2 textures, 3 reserved.
CREATE TABLE `stockBitmaps` (
  `id` INTEGER PRIMARY KEY,
  `name` TEXT NOT NULL,
  `min_width` INTEGER NOT NULL,
  `min_height` INTEGER NOT NULL,
  `max_width` INTEGER NOT NULL,
  `max_height` INTEGER NOT NULL
);

-- UID: 32 lower-case hexadecimal digits, unique across all sets; image: encoded picture.
CREATE TABLE `stockBitmapItems` (
  `UID` VARCHAR(32) NOT NULL,
  `image` BLOB,
  `stockBitmap_id` INTEGER NOT NULL
);
CREATE INDEX `stockBitmapItems_set` ON `stockBitmapItems` (`stockBitmap_id`);
CREATE INDEX `stockBitmapItems_uid` ON `stockBitmapItems` (`UID`);

CREATE TABLE `patterns` (
  `id` INTEGER PRIMARY KEY AUTOINCREMENT,
  `folder_id` INTEGER NOT NULL,
  `name` TEXT NOT NULL DEFAULT '',
  `aligned` INTEGER NOT NULL DEFAULT 0,
  `bounds_x1` INTEGER NOT NULL DEFAULT 0,
  `bounds_y1` INTEGER NOT NULL DEFAULT 0,
  `bounds_x2` INTEGER NOT NULL DEFAULT 0,
  `bounds_y2` INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX `patterns_folder` ON `patterns` (`folder_id`);

CREATE TABLE `patternFrames` (
  `id` INTEGER PRIMARY KEY AUTOINCREMENT,
  `pattern_id` INTEGER NOT NULL REFERENCES `patterns` (`id`) ON DELETE CASCADE
);
CREATE INDEX `patternFrames_pattern` ON `patternFrames` (`pattern_id`);

CREATE TABLE `patternStrokes` (
  `id` INTEGER PRIMARY KEY AUTOINCREMENT,
  `patternFrame_id` INTEGER NOT NULL REFERENCES `patternFrames` (`id`) ON DELETE CASCADE
);
CREATE INDEX `patternStrokes_frame` ON `patternStrokes` (`patternFrame_id`);

-- Points of a stroke in insertion (row id) order.
CREATE TABLE `strokePoints` (
  `x` INTEGER NOT NULL,
  `y` INTEGER NOT NULL,
  `patternStroke_id` INTEGER NOT NULL REFERENCES `patternStrokes` (`id`) ON DELETE CASCADE
);
CREATE INDEX `strokePoints_stroke` ON `strokePoints` (`patternStroke_id`);

-- Sample photographs of the style preview and their feature maps (encoded pictures).
CREATE TABLE `previewImages` (
  `id` INTEGER PRIMARY KEY,
  `original` BLOB,
  `feature` BLOB
);

-- The open project's workspace record; at most one row.
CREATE TABLE `workspaces` (
  `id` INTEGER NOT NULL,
  PRIMARY KEY (`id`)
);

-- Custom colour palette: idx is the list position, color the stored colour word.
CREATE TABLE `customColors` (
  `idx` INTEGER NOT NULL,
  `color` INTEGER NOT NULL,
  PRIMARY KEY (`idx`)
);
