/* /* */ SELECT */ COMMIT;
-- x
END