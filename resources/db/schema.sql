-- Tables of the game database "Basketball.balldb". The game only reads it, and every value
-- is read as text, so every column is TEXT. Identifiers are quoted: some contain a dot.
-- Column order matters to readers that walk a row column by column (players: the first 21
-- columns; tactics: up to "t_addcoefficient"), so add new columns at the end.
-- No index covers a column that a reader takes in table order without ORDER BY
-- (the city names), so such reads keep the insertion order.

-- Players.
CREATE TABLE "zq_basketballer" (
  "key" TEXT PRIMARY KEY,
  "p_cname" TEXT,            -- name shown
  "p_images" TEXT,           -- portrait frame name without ".png"
  "p_suggestlocation" TEXT,  -- suited positions, "/"-separated (C, PF, PG, SF, SG)
  "p_quality_No." TEXT,      -- quality grade 1-15
  "p_basepay" TEXT,          -- base salary
  "p_defencapability" TEXT,  -- the eight ratings
  "p_peihe" TEXT,
  "p_wending" TEXT,
  "p_sudu" TEXT,
  "p_toulan" TEXT,
  "p_qiangduan" TEXT,
  "p_chuanqiu" TEXT,
  "p_tantiao" TEXT,
  "p_xhtl" TEXT,             -- stamina spent per quarter played
  "p_zztl" TEXT,             -- stamina regained per quarter rested
  "p_height" TEXT,
  "p_weight" TEXT,
  "p_age" TEXT,
  "p_number" TEXT,
  "p_nationality" TEXT,
  "p_intro" TEXT
);

-- Cards and props. A player card's "p_use_string" is the key of its player; coach
-- (experience) cards have keys beginning "dj".
CREATE TABLE "zq_prop" (
  "key" TEXT PRIMARY KEY,
  "p_name" TEXT,
  "p_type" TEXT,                -- 1 player card, 2 coach card, 3 gift
  "p_level" TEXT,               -- colour band 1-5
  "p_img" TEXT,                 -- card picture without ".png"
  "p_baller_quality" TEXT,      -- stars 1-5
  "p_baller_no" TEXT,           -- talent grade 1-15
  "p_baller_experience" TEXT,   -- base feed experience
  "p_initiative" TEXT,
  "p_use_string" TEXT,          -- player key of a player card
  "p_price" TEXT,
  "p_intro" TEXT
);
CREATE INDEX "zq_prop_use_string" ON "zq_prop" ("p_use_string");

-- Experience at which each club level is complete.
CREATE TABLE "zq_level" (
  "level" TEXT PRIMARY KEY,
  "need_experience" TEXT
);

-- Experience a player needs at each level to reach the next.
CREATE TABLE "playerlevel" (
  "level" TEXT PRIMARY KEY,
  "need_experience" TEXT
);

-- Equipment kinds. Key: "zb", quality digit (index 2), "00", body slot digit (index 5).
CREATE TABLE "zq_items" (
  "key" TEXT PRIMARY KEY,
  "i_name" TEXT,
  "i_body_type" TEXT,     -- slot 1 head, 2 shirt, 3 wrist, 4 knee, 5 shoes
  "i_sale_much" TEXT,     -- base sale price in silver
  "i_image" TEXT,         -- sprite frame name, with ".png"
  "i_self_level" TEXT,    -- quality band 1-5
  "i_add_zdl" TEXT,
  "i_intro" TEXT
);

-- NPC clubs: ten per career-road city, plus the training centre and sports hall opponents.
CREATE TABLE "zq_npc" (
  "key" TEXT PRIMARY KEY,
  "npc_name" TEXT,
  "npc_level" TEXT,       -- club level needed to challenge
  "npc_badge" TEXT,       -- badge sprite frame name
  "npc_needtili" TEXT,    -- stamina needed
  "npc_quality" TEXT,     -- quality grades of its players, "|"-separated
  "npc_room_key" TEXT,    -- city key "sy0001".."sy0030"
  "npc_roomno" TEXT,      -- stage 1-10 in its city
  "npc_scene" TEXT,       -- court picture 1-4
  "npc_intro" TEXT
);
CREATE INDEX "zq_npc_room" ON "zq_npc" ("npc_room_key");

-- Career-road cities, in city order.
CREATE TABLE "zq_promotion_match_room" (
  "key" TEXT PRIMARY KEY,
  "name" TEXT,
  "room_level" TEXT
);

-- Tactics.
CREATE TABLE "zq_tactics" (
  "key" TEXT PRIMARY KEY,
  "t_tacticsname" TEXT,
  "t_intro" TEXT,
  "t_addlocation" TEXT,         -- favoured positions joined by "-"
  "t_addattributevalue" TEXT,
  "t_add_zdl" TEXT,             -- fixed combat-power bonus, percent
  "t_addcoefficient" TEXT,      -- per-level combat-power bonus, percent
  "reverse_tactics_name" TEXT
);

-- Missions of the welfare club.
CREATE TABLE "zq_missions" (
  "key" TEXT PRIMARY KEY,
  "m_info" TEXT,
  "m_content" TEXT,
  "m_img" TEXT,
  "m_over_keywords" TEXT,
  "remark_field1" TEXT
);

-- Animation frame lists of the match replay.
CREATE TABLE "Dongzuo" (
  "key" TEXT PRIMARY KEY,
  "Xulie" TEXT,           -- frame names without ".png", "|"-separated
  "frame_count" TEXT
);
